// The printer application's own device schemes on stand-ins for the machine's ports:
// portwise-printer on a pty pair as the printer on a serial line (never a real serial port:
// ttyS0 is this machine's console), the same pty standing in for a parallel port's /dev/lp*
// node, and a fake sysfs tree whose usblp interface carries the maker's USB printer with its
// serial number, its /dev/usb/lp0 node leading to the pty.

#include "FakeDeviceTree.h"
#include "PrinterAppServer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <termios.h>

namespace {

const std::string kText = "Café Flora\nEspresso x2   5,80 €\n中文打印测试 谢谢惠顾\n";

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A printer's printer-state-reasons.
std::string StateReasons(int port, const std::string& uri) {
    http_t* http =
        httpConnect2("localhost", port, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state-reasons");
    ipp_t* answer = cupsDoRequest(http, request, "/");
    char text[1024] = "";
    if (ipp_attribute_t* a = ippFindAttribute(answer, "printer-state-reasons", IPP_TAG_KEYWORD))
        ippAttributeString(a, text, sizeof text);
    ippDelete(answer);
    httpClose(http);
    return text;
}

// The speed the pty's line is set to now, as the side that made it reads it back.
speed_t LineSpeed(const std::string& pty) {
    const int fd = open(pty.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    const bool ok = fd >= 0 && tcgetattr(fd, &t) == 0;
    if (fd >= 0)
        close(fd);
    return ok ? cfgetospeed(&t) : B0;
}

} // namespace

TEST(PrinterAppPorts, SerialParallelAndUsblpPrintersPrintEveryByteOnce) {
    FakeDeviceTree tree; // the application finds USB printers in it: made before it starts
    ReceiptPrinter serial(""), parallel(""), usb("");
    ASSERT_TRUE(serial.ready() && parallel.ready() && usb.ready())
        << serial.log() << parallel.log() << usb.log();
    const std::string kSerialNumber = "11101800002";
    tree.AddUsbDevice("1-1", "0483", "5720", kSerialNumber);
    tree.AddUsbPrinterInterface("1-1", "1.0", "lp0");
    std::filesystem::create_directories(tree.dev() + "/usb");
    std::filesystem::create_symlink(usb.ptyPath(), tree.dev() + "/usb/lp0");

    PrinterAppServer app;
    ASSERT_TRUE(app.ok()) << ReadFileBytes(app.file("err"));
    struct Case {
        const char* name;
        std::string device;
        const ReceiptPrinter& printer;
    };
    const Case cases[] = {
        {"serial", "serial:" + serial.ptyPath() + "?baud=19200+bits=8+parity=none+stop=1+flow=none",
         serial},
        {"parallel", "parallel:" + parallel.ptyPath(), parallel},
        {"usb", "usblp://" + kSerialNumber, usb},
    };
    TempDir dir;
    WriteFileBytes(dir.file("t.txt"), kText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(app.add(c.name, "setwell_80mm", c.device)) << app.log();
        const CommandResult r =
            RunCommand({"ipptool", "-t", "-f", dir.file("t.txt"), "-d", "filetype=text/plain",
                        app.printerUri(c.name), "print-job.test"},
                       120000);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        const std::string png = c.printer.receipt(1);
        ASSERT_FALSE(png.empty()) << c.printer.log() << app.log();
        EXPECT_EQ(ReceiptPrinter::textOf(png), kText + "[partial cut]\n");
        EXPECT_EQ(c.printer.paperReceipts().size(), 1u) << c.printer.log();
        // The printer answered the status questions on its line: not offline.
        EXPECT_EQ(StateReasons(app.port(), app.printerUri(c.name)), "none");
    }
    // The serial URI's speed is set on the line.
    EXPECT_EQ(LineSpeed(serial.ptyPath()), static_cast<speed_t>(B19200));

    // A USB printer that is not plugged in: offline, and said why in the log.
    ASSERT_TRUE(app.add("gone", "setwell_80mm", "usblp://NOSUCHSERIAL")) << app.log();
    EXPECT_TRUE(WaitUntil(kAppDeadlineMs, [&] {
        return Has(StateReasons(app.port(), app.printerUri("gone")), "offline");
    })) << StateReasons(app.port(), app.printerUri("gone"));
}
