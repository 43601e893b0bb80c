// Setwell's driverless way, through the real programs: setwell-cli adds the printer to a running
// setwell-printer-app on loopback and makes a driverless queue of a private cupsd on it; a PDF
// printed with lp arrives at portwise-printer; counting and removal see both kinds of
// installation (the queue on the application, the application's printer without a queue).

#include "PrinterAppServer.h"
#include "ScopedEnv.h"

#include <algorithm>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

CommandResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), SETWELL_CLI);
    return RunCommand(args, 180000);
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class Driverless : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app_.ok()) << ReadFileBytes(app_.file("err"));
        ASSERT_TRUE(cupsd_.ok()) << ReadFileBytes(cupsd_.errorLog());
    }
    std::string appUri() const { return "ipp://localhost:" + std::to_string(app_.port()); }
    // Asked over IPP: the program's own "printers" ignores -u and starts a server of its own.
    std::vector<std::string> appPrinters() const {
        std::vector<std::string> names;
        http_t* http = httpConnect2("localhost", app_.port(), nullptr, AF_INET,
                                    HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTERS);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "system-uri", nullptr,
                     app_.systemUri().c_str());
        ipp_t* answer = cupsDoRequest(http, request, "/ipp/system");
        for (ipp_attribute_t* a = ippFindAttribute(answer, "printer-name", IPP_TAG_NAME); a;
             a = ippFindNextAttribute(answer, "printer-name", IPP_TAG_NAME))
            names.push_back(ippGetString(a, 0, nullptr));
        ippDelete(answer);
        httpClose(http);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string queues() const { return RunCommand({"lpstat", "-v"}).out; }
    std::string count(const std::string& series) const {
        return Cli({"count", "--series", series, "--printer-app", appUri()}).out;
    }

    PrinterAppServer app_;
    PrivateCupsd cupsd_;
    ScopedEnv server_{"CUPS_SERVER", cupsd_.server()};
    ScopedEnv data_{"CUPS_DATADIR", cupsd_.dataDir()};
};

} // namespace

TEST_F(Driverless, InstallsPrintsCountsAndRemovesBothKinds) {
    ReceiptPrinter printer("127.0.93.1");
    ASSERT_TRUE(printer.ready()) << printer.log();

    CommandResult r = Cli({"install", "--series", "80", "--port", printer.uri(), "--driverless",
                           "--printer-app", appUri()});
    ASSERT_EQ(r.exitCode, 0) << r.err << app_.log();
    EXPECT_EQ(appPrinters(), std::vector<std::string>{"80mm_Series_Printer"});
    EXPECT_TRUE(Has(queues(), "device for 80mm_Series_Printer: " + appUri() +
                                  "/ipp/print/80mm_Series_Printer\n"))
        << queues();

    // A PDF from an application: rendered by CUPS, printed by the application.
    ASSERT_TRUE(DriverlessQueueReady(cupsd_, "80mm_Series_Printer"));
    r = RunCommand({"lp", "-d", "80mm_Series_Printer", PORTWISE_TEST_DATA "/driver_receipt.pdf"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string png = printer.receipt(1);
    ASSERT_FALSE(png.empty()) << printer.log() << ReadFileBytes(cupsd_.errorLog());
    const CommandResult size = RunCommand({"identify", "-format", "%w", png});
    EXPECT_EQ(size.out, "576");

    EXPECT_EQ(count("80"), "1\n");
    // A second install is a copy in both places, as with the driver.
    r = Cli({"install", "--series", "80", "--port", printer.uri(), "--driverless", "--printer-app",
             appUri()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(queues(), "device for 80mm_Series_Printer_Copy_1: " + appUri() +
                                  "/ipp/print/80mm_Series_Printer_Copy_1\n"))
        << queues();
    // The application's printer of an earlier installation whose queue was deleted by hand,
    // one of another series, one named by the shop, and a queue with the PPD driver.
    ASSERT_TRUE(app_.add("80mm_Series_Printer_Copy_2", "setwell_80mm", printer.uri()));
    ASSERT_TRUE(app_.add("58mm_Series_Printer", "setwell_58mm", printer.uri()));
    ASSERT_TRUE(app_.add("shop", "setwell_80mm", printer.uri()));
    r = Cli({"install", "--series", "80", "--port", printer.uri()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Has(queues(), "device for 80mm_Series_Printer_Copy_2: " + printer.uri()))
        << queues();
    EXPECT_EQ(count("80"), "4\n");
    EXPECT_EQ(count("58"), "1\n");

    r = Cli({"remove", "--series", "80", "--printer-app", appUri()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_FALSE(Has(queues(), "80mm")) << queues();
    EXPECT_EQ(appPrinters(), (std::vector<std::string>{"58mm_Series_Printer", "shop"}));
    EXPECT_EQ(count("80"), "0\n");
}

// The application's address is known from the queue that leads to it: removal without
// --printer-app still deletes the printer inside it.
TEST_F(Driverless, RemovalFindsTheApplicationThroughItsQueue) {
    ASSERT_EQ(Cli({"install", "--series", "58", "--port", "socket://127.0.93.2:9100",
                   "--driverless", "--printer-app", appUri()})
                  .exitCode,
              0);
    ASSERT_EQ(appPrinters(), std::vector<std::string>{"58mm_Series_Printer"});
    const CommandResult r = Cli({"remove", "--series", "58"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(appPrinters().empty());
    EXPECT_FALSE(Has(queues(), "58mm")) << queues();
}

// No application answers: nothing is made, and the reason names the address.
TEST_F(Driverless, AnApplicationThatDoesNotAnswerLeavesNothingBehind) {
    const std::string nowhere =
        "ipp://localhost:" + std::to_string(PrivateCupsd::FreeLoopbackPort());
    const CommandResult r = Cli({"install", "--series", "80", "--port", "socket://127.0.93.3:9100",
                                 "--driverless", "--printer-app", nowhere});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Has(r.err, nowhere)) << r.err;
    EXPECT_EQ(queues(), "");
}
