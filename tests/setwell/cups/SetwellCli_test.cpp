#include "CupsFixture.h"
#include "FakeDeviceTree.h"
#include "MakersUsbPrinter.h"
#include "SocatPair.h"
#include "TcpPeer.h"

#include <sys/stat.h>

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
    EXPECT_TRUE(Contains(r.out, "serial:" + pair.a() + "\n")) << r.out;
    int marked = 0;
    for (std::size_t at = 0; (at = r.out.find("* ", at)) != std::string::npos; ++at)
        ++marked;
    EXPECT_EQ(marked, 1) << r.out;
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
        {{"install", "--series", "99"}, 2, "", "Unknown series"},
        {{"install"}, 2, "", "--series"},
        {{"frobnicate"}, 2, "", "Unknown command"},
        {{"count", "--series", "80"}, 0, "-1\n", ""},
    };
    for (const auto& row : rows) {
        const auto r = Cli(row.args);
        EXPECT_EQ(r.exitCode, row.exitCode) << row.args[0] << r.err;
        EXPECT_EQ(r.out, row.out) << row.args[0];
        EXPECT_TRUE(Contains(r.err, row.err)) << r.err;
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
