#include "CupsFixture.h"
#include "FakeDeviceTree.h"
#include "MakersUsbPrinter.h"
#include "SocatPair.h"
#include "TcpPeer.h"

#include "CupsPrintSystem.h"
#include "SetwellTexts.h"

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {
CommandResult Cli(const std::vector<std::string>& args) {
    std::vector<std::string> argv{SETWELL_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunCommand(argv, 120000);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
} // namespace

TEST_F(CupsTest, CliListsPortsWithTheFirstChoiceMarked) {
    FakeDeviceTree tree; // no USB printer; PORTWISE_EXTRA_PORTS cleared
    SocatPair pair;
    ScopedEnv extra("PORTWISE_EXTRA_PORTS", pair.a());
    const auto r = Cli({"ports"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The URI that --port takes, then the port's name.
    EXPECT_TRUE(Contains(r.out, "serial:" + pair.a() + "\tSerial port (" + pair.a() + ")\n"))
        << r.out;
    int marked = 0;
    for (std::size_t at = 0; (at = r.out.find("* ", at)) != std::string::npos; ++at)
        ++marked;
    EXPECT_EQ(marked, 1) << r.out;
}

// The network receipt printers CUPS' search finds (socket: URIs, as lpinfo -v shows them) join
// the port list by name; other network schemes do not.
TEST_F(CupsTest, CliListsTheNetworkPrintersCupsFinds) {
    FakeDeviceTree tree;
    FakeNetworkSearch(
        {"socket://127.0.10.31:9100", "lpd://127.0.10.32/queue", "socket://127.0.10.33"});
    const auto r = Cli({"ports"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "  socket://127.0.10.31:9100\tNetwork printer 127.0.10.31:9100\n"))
        << r.out;
    EXPECT_TRUE(Contains(r.out, "  socket://127.0.10.33\tNetwork printer 127.0.10.33:9100\n"))
        << r.out;
    EXPECT_FALSE(Contains(r.out, "lpd:")) << r.out;
}

TEST_F(CupsTest, CliInstallsOnASerialPortAsDefaultAndPrints) {
    FakeDeviceTree tree;
    SocatPair pair;
    PtyPeer far(pair.b());
    auto r = Cli({"install", "--series", "80", "--port", "serial:" + pair.a(), "--serial",
                  "115200,n,8,1,none", "--default"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Printer driver installation success!\n");
    EXPECT_TRUE(Contains(DefaultPrinter(), "80mm_Series_Printer"));
    EXPECT_TRUE(
        Contains(RunCommand({"lpstat", "-v"}).out,
                 "serial:" + pair.a() + "?baud=115200+bits=8+parity=none+flow=none+stop=1"));

    TempDir dir;
    WriteFileBytes(dir.file("job"), "Till 7\r\n\x1b"
                                    "d\x03");
    ASSERT_EQ(
        RunCommand({"lp", "-d", "80mm_Series_Printer", "-o", "raw", dir.file("job")}).exitCode, 0);
    EXPECT_EQ(far.read(11, 60000), "Till 7\r\n\x1b"
                                   "d\x03");

    // Without --default the default printer stays as it was.
    const int port = PrivateCupsd::FreeLoopbackPort();
    r = Cli({"install", "--series", "58", "--port",
             "socket://127.0.0.1:" + std::to_string(port) + "/?snmp=false"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(DefaultPrinter(), "80mm_Series_Printer"));
    EXPECT_EQ(Cli({"count", "--series", "58"}).out, "1\n");
    EXPECT_EQ(Cli({"count", "--series", "80"}).out, "1\n");
}

TEST_F(CupsTest, CliInstallsOnTheUsbPrinter) {
    FakeDeviceTree tree;
    MakersUsbPrinter usb(tree);
    ASSERT_TRUE(usb.ok());

    // No --port: the USB printer is taken when it is present, as the wizard does.
    const auto r = Cli({"install", "--series", "80"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(RunCommand({"lpstat", "-v"}).out, "parallel:" + usb.node()));
    TempDir dir;
    WriteFileBytes(dir.file("job"), "usb receipt\r\n");
    ASSERT_EQ(
        RunCommand({"lp", "-d", "80mm_Series_Printer", "-o", "raw", dir.file("job")}).exitCode, 0);
    EXPECT_EQ(usb.read(13, 60000), "usb receipt\r\n") << ReadFileBytes(cupsd_.errorLog());
}

// A series with copies beside it, one named as earlier versions named copies: the new copy
// takes the next number under a name that needs no quoting in a shell; remove takes all the
// printers, then their driver, and says so.
TEST_F(CupsTest, CliRemovesASeriesWithItsCopyAndTheDriver) {
    FakeDeviceTree tree;
    AddQueue("76mm_Series_Printer_(Copy_1)", "VK200_76EN.ppd");
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(Cli({"install", "--series", "76", "--port", "serial:/dev/null"}).exitCode, 0);
    ASSERT_EQ(Queues(), QStringList({"76mm_Series_Printer", "76mm_Series_Printer_(Copy_1)",
                                     "76mm_Series_Printer_Copy_2"}));
    EXPECT_EQ(Cli({"count", "--series", "76"}).out, "3\n");
    EXPECT_EQ(RunCommand({"sh", "-c", "lpstat -v 76mm_Series_Printer_Copy_2"}).exitCode, 0);
    const auto r = Cli({"remove", "--series", "76"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\"76mm Series Printer\" drivers have been deleted\n");
    EXPECT_TRUE(Queues().isEmpty());
    EXPECT_FALSE(fs::exists(storeFile("VK200_76EN.ppd")));
    EXPECT_EQ(Cli({"remove", "--series", "76"}).exitCode, 0); // nothing left: done again
}

// The 57 mm row installs a printer of its own name, so it is counted and removed as 57 mm; a
// printer an earlier Setwell installed for it (named and modelled "76mm Series Printer") is
// still counted, and removed, with the 76 mm series.
TEST_F(CupsTest, CliCountsAndRemovesThe57mmRowAndStillFindsEarlierInstallations) {
    FakeDeviceTree tree;
    // An earlier installation of the row: its driver file carried the 76 mm name.
    MakeDirs(cupsd_.modelDir() + "/setwell");
    std::string earlier = ReadFileBytes(SETWELL_PPD_DIR "/VK200_57EN.ppd");
    for (std::string::size_type at;
         (at = earlier.find("57mm Series Printer")) != std::string::npos;)
        earlier.replace(at, 19, "76mm Series Printer");
    WriteFileBytes(storeFile("VK200_57EN.ppd"), earlier);
    chmod(storeFile("VK200_57EN.ppd").c_str(), 0644);
    ASSERT_EQ(RunCommand({"lpadmin", "-p", "76mm_Series_Printer", "-v", "serial:/dev/null", "-m",
                          "setwell/VK200_57EN.ppd", "-E"})
                  .exitCode,
              0);
    EXPECT_EQ(Cli({"count", "--series", "76"}).out, "1\n");
    EXPECT_EQ(Cli({"count", "--series", "57"}).out, "0\n");

    auto r = Cli({"install", "--series", "57", "--port", "serial:/dev/zero"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Queues(), QStringList({"57mm_Series_Printer", "76mm_Series_Printer"}));
    EXPECT_EQ(Cli({"count", "--series", "57"}).out, "1\n");
    EXPECT_EQ(Cli({"count", "--series", "76"}).out, "1\n");
    EXPECT_NE(
        ReadFileBytes(storeFile("VK200_57EN.ppd")).find("*ModelName: \"57mm Series Printer\""),
        std::string::npos);

    r = Cli({"remove", "--series", "57"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\"57mm Series Printer\" drivers have been deleted\n");
    EXPECT_EQ(Queues(), QStringList({"76mm_Series_Printer"}));
    EXPECT_FALSE(fs::exists(storeFile("VK200_57EN.ppd")));
    // A 76 mm printer installed now meets the earlier one as what it is.
    EXPECT_EQ(Cli({"count", "--series", "76"}).out, "1\n");
    r = Cli({"remove", "--series", "76"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Queues().isEmpty());
}

TEST_F(CupsTest, CliRemovesWhatItInstalled) {
    FakeDeviceTree tree;
    ASSERT_EQ(Cli({"install", "--series", "80", "--port", "serial:/dev/null"}).exitCode, 0);
    ASSERT_EQ(Cli({"install", "--series", "76", "--port", "serial:/dev/null"}).exitCode, 0);
    auto r = Cli({"remove", "--series", "80"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "\"80mm Series Printer\" drivers have been deleted\n");
    EXPECT_EQ(Queues(), QStringList({"76mm_Series_Printer"}));
    EXPECT_EQ(Cli({"count", "--series", "80"}).out, "0\n");
}

TEST_F(CupsTest, CliFailuresSayWhyAndExitNonZero) {
    FakeDeviceTree tree;
    struct Row {
        std::vector<std::string> args;
        int exitCode;
        std::string out, err;
    };
    const std::vector<Row> rows = {
        {{"install", "--series", "80", "--port", "bogus:/x"},
         1,
         "Printer driver installation failed!\n",
         "Bad device-uri scheme"},
        {{"install", "--series", "80", "--usb"}, 1, "", "USB printer is not plugged in"},
        {{"install", "--series", "80", "--port", "socket://127.0.0.1:9", "--serial",
          "9600,n,8,1,p"},
         2,
         "",
         "serial: ports only"},
        // Settings a CUPS serial port cannot send are refused, never sent as others.
        {{"install", "--series", "80", "--port", "serial:/dev/null", "--serial", "9600,n,8,1.5,p"},
         2,
         "",
         "cannot send 1.5 stop bits"},
        {{"install", "--series", "80", "--port", "serial:/dev/null", "--serial", "9600,n,6,1,p"},
         2,
         "",
         "cannot send 6 data bits"},
        // A typed port is checked before any queue is made for it.
        {{"install", "--series", "80", "--port", "socket://999.1.1.1:9100"},
         2,
         "",
         "socket://999.1.1.1:9100: 999.1.1.1 is no IPv4 address"},
        {{"install", "--series", "80", "--port", "socket://127.0.0.1:70000"},
         2,
         "",
         "the TCP port must be a number from 1 to 65535"},
        {{"install", "--series", "80", "--port", "/dev/ttyUSB0"},
         2,
         "",
         "/dev/ttyUSB0 is a device, not a port URI: give it as serial:/dev/ttyUSB0 ("},
        {{"install", "--series", "80", "--port", "/dev/usb/lp0"},
         2,
         "",
         "give it as parallel:/dev/usb/lp0 ("},
        {{"install", "--series", "80", "--port", "192.0.2.10:9100"},
         2,
         "",
         "192.0.2.10:9100 is not a port URI"},
        {{"install", "--series", "99"}, 2, "", "Unknown series"},
        {{"install"}, 2, "", "--series"},
        {{"frobnicate"}, 2, "", "Unknown command"},
        {{"count", "--series", "80"}, 0, "-1\n", ""},
    };
    for (const auto& row : rows) {
        const auto r = Cli(row.args);
        EXPECT_EQ(r.exitCode, row.exitCode) << row.args.back() << r.err;
        EXPECT_EQ(r.out, row.out) << row.args.back();
        EXPECT_TRUE(Contains(r.err, row.err)) << r.err;
        if (row.exitCode == 2) { // refused before lpadmin runs: none of its noise
            EXPECT_FALSE(Contains(r.err, "deprecated")) << r.err;
        }
    }
    EXPECT_TRUE(Queues().isEmpty());
}

TEST(SetwellCli, APrintSystemThatIsNotThereOrNeverAnswersIsAFailureNotBadInput) {
    FakeDeviceTree tree;
    TempDir dir;
    // Accepts connections (the kernel does, into the backlog) but never answers.
    const int port = PrivateCupsd::FreeLoopbackPort();
    TcpPeer silent("127.0.10.1", port);
    ASSERT_TRUE(silent.ok());
    struct Row {
        std::string server;
        std::vector<std::string> args;
        std::string err;
    };
    const std::string away = dir.file("no-cupsd.sock");
    const std::string mute = "127.0.10.1:" + std::to_string(port);
    const std::vector<Row> rows = {
        {away, {"count", "--series", "80"}, "Cannot list the printers: Cannot reach"},
        {away, {"ports"}, "Cannot list the ports: Cannot reach"},
        {away, {"install", "--series", "80"}, "Cannot list the ports: Cannot reach"},
        {away, {"remove", "--series", "80"}, "Cannot reach"},
        {mute, {"count", "--series", "80"}, "did not answer within 15 seconds (timed out)"},
    };
    for (const auto& row : rows) {
        ScopedEnv server("CUPS_SERVER", row.server);
        ScopedEnv data("CUPS_DATADIR", dir.file("data"));
        const auto r = Cli(row.args);
        EXPECT_EQ(r.exitCode, 1) << row.args[0] << " " << r.err;
        EXPECT_TRUE(Contains(r.err, row.err)) << row.args[0] << " " << r.err;
        EXPECT_FALSE(Contains(r.err, "Success")) << r.err;
    }
}

TEST(SetwellCli, AWaitForAPrintSystemThatNeverAnswersEndsWhenInterrupted) {
    // As the wizard's port probe is interrupted when its window closes.
    const int port = PrivateCupsd::FreeLoopbackPort();
    TcpPeer silent("127.0.10.2", port);
    ASSERT_TRUE(silent.ok());
    ScopedEnv server("CUPS_SERVER", "127.0.10.2:" + std::to_string(port));
    CupsPrintSystem system;
    std::optional<std::vector<PrinterRecord>> printers;
    std::thread asking([&] { printers = system.Printers(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // connected, waiting
    system.Interrupt();
    asking.join();
    EXPECT_FALSE(printers);
    EXPECT_EQ(system.LastError(), SetwellTexts::PrintSystemInterrupted());
}

// A printer switched off or out of reach for a while: the queue neither stops (upstream's
// stop-printer) nor gives the receipt up after a few tries (Debian's retry-job); it retries the
// same job, so the receipts print, in order, once the printer is back.
TEST_F(CupsTest, CliInstallsAQueueThatRetriesTheCurrentJob) {
    FakeDeviceTree tree;
    ASSERT_EQ(Cli({"install", "--series", "80", "--port", "serial:/dev/null"}).exitCode, 0);
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", "80mm_Series_Printer");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-error-policy");
    ipp_t* answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ASSERT_NE(answer, nullptr) << cupsLastErrorString();
    ipp_attribute_t* policy = ippFindAttribute(answer, "printer-error-policy", IPP_TAG_ZERO);
    EXPECT_STREQ(policy ? ippGetString(policy, 0, nullptr) : "", "retry-current-job");
    ippDelete(answer);
}

TEST_F(CupsTest, CliSpeaksChineseOnlyForZhCN) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"zh_CN.UTF-8", "未知系列 \"99\""},
        {"zh_TW.UTF-8", "Unknown series \"99\""},
        {"C", "Unknown series \"99\""},
    };
    for (const auto& [lang, text] : rows) {
        ScopedEnv all("LC_ALL", lang);
        ScopedEnv language("LANGUAGE", std::nullopt);
        const auto r = Cli({"install", "--series", "99"});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(Contains(r.err, text)) << lang << ": " << r.err;
    }
}

// The private cupsd the README offers for tries (scripts/private-cupsd.sh): a queue made on it
// shows its options to lpoptions, which reaches the queue at its ipp:// address.
TEST(PrivateCupsdScript, AQueueMadeOnItShowsItsOptions) {
    FakeDeviceTree tree;
    TempDir dir;
    chmod(dir.path().c_str(), 0755); // the print system's helpers run as lp
    const auto started = RunCommand({SETWELL_SCRIPTS "/private-cupsd.sh", dir.file("pc")}, 60000);
    ASSERT_EQ(started.exitCode, 0) << started.err;
    // "export CUPS_SERVER=... CUPS_DATADIR=...", then "cupsd pid N".
    const auto field = [&](const std::string& name, char end) {
        const auto at = started.out.find(name);
        if (at == std::string::npos)
            return std::string();
        const auto from = at + name.size();
        return started.out.substr(from, started.out.find(end, from) - from);
    };
    struct Cupsd {
        int pid;
        ~Cupsd() {
            if (pid <= 0)
                return;
            kill(pid, SIGTERM);
            WaitUntil(10000, [this] { return kill(pid, 0) != 0; });
        }
    } cupsd{std::atoi(field("cupsd pid ", '\n').c_str())};
    ASSERT_GT(cupsd.pid, 0) << started.out;
    ScopedEnv server("CUPS_SERVER", field("CUPS_SERVER=", ' '));
    ScopedEnv data("CUPS_DATADIR", field("CUPS_DATADIR=", '\n'));
    auto r = Cli({"install", "--series", "80", "--port", "serial:/dev/null"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunCommand({"lpoptions", "-p", "80mm_Series_Printer", "-l"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "PageSize")) << r.out << r.err;
}
