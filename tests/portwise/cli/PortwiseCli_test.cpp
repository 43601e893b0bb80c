// portwise-cli as a technician runs it: real ptys, loopback printers, a fake device tree.

#include "FakeDeviceTree.h"
#include "Process.h"
#include "ScopedEnv.h"
#include "SocatPair.h"
#include "TcpPeer.h"
#include "WebFixture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

CommandResult Cli(std::vector<std::string> args, int timeoutMs = 30000) {
    args.insert(args.begin(), PORTWISE_CLI);
    return RunCommand(args, timeoutMs);
}

// True once another process holds the port (the link locks it when it opens it).
bool WaitUntilOpenedElsewhere(const std::string& path) {
    return WaitUntil(5000, [&] {
        const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        close(fd);
        return held;
    });
}

std::string LastLine(const std::string& s) {
    std::string t = s;
    while (!t.empty() && t.back() == '\n')
        t.pop_back();
    const auto nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

class CliSerial : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pair.ok());
        printer = std::make_unique<PtyPeer>(pair.b());
    }
    ScopedEnv lang{"LANG", std::string("C.UTF-8")};
    ScopedEnv lcAll{"LC_ALL", std::nullopt};
    SocatPair pair;
    std::unique_ptr<PtyPeer> printer;
};

} // namespace

TEST_F(CliSerial, SendsTextWithTheConsoleOptions) {
    auto r = Cli({"send", pair.a(), "--newline", "--chinese", "AB"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), "TX:8");
    EXPECT_EQ(printer->read(8, 2000), "\x1C\x26"
                                      "AB\r\n\x1C\x2E");

    r = Cli({"send", pair.a(), "--settings", "19200,E,8,2, 1", "--hex", "--repeat", "3",
             "--interval", "20", "1D 56 42 00"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), "TX:12");
    EXPECT_EQ(printer->read(12, 2000), std::string("\x1D\x56\x42\x00", 4) +
                                           std::string("\x1D\x56\x42\x00", 4) +
                                           std::string("\x1D\x56\x42\x00", 4));
}

TEST_F(CliSerial, SendsAFileUnchangedAndPrintsTheReply) {
    TempDir dir;
    std::string data;
    for (int i = 0; i < 9000; ++i)
        data.push_back(static_cast<char>(i & 0xFF));
    WriteFileBytes(dir.file("job.bin"), data);
    std::thread answer([&] {
        if (printer->read(data.size(), 5000).size() == data.size())
            printer->write("\x10\x04\x12");
    });
    auto r = Cli({"send", pair.a(), "--file", dir.file("job.bin"), "--newline", "--reply", "700"});
    answer.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("10 04 12 \n"), std::string::npos) << r.out;
    EXPECT_EQ(LastLine(r.out), "TX:9000");
}

TEST_F(CliSerial, ListenStopsAfterCountAndShowsHex) {
    TempDir dir;
    const std::string out = dir.file("out"), err = dir.file("err");
    ChildProcess proc({PORTWISE_CLI, "listen", pair.a(), "--hex", "--count", "3"}, out, err);
    ASSERT_TRUE(WaitUntilOpenedElsewhere(pair.a()));
    printer->write("ABCDE");
    EXPECT_EQ(proc.wait(5000), 0);
    EXPECT_EQ(ReadFileBytes(out), "41 42 43 \n");
    EXPECT_NE(ReadFileBytes(err).find("RX:3"), std::string::npos);
}

TEST_F(CliSerial, ListenEndsWhenThePortGoesAway) {
    TempDir dir;
    ChildProcess proc({PORTWISE_CLI, "listen", pair.a()}, dir.file("out"), dir.file("err"));
    ASSERT_TRUE(WaitUntilOpenedElsewhere(pair.a()));
    printer->write("hi");
    ASSERT_TRUE(WaitUntil(3000, [&] { return ReadFileBytes(dir.file("out")) == "hi"; }));
    printer.reset();
    pair.stop();
    EXPECT_EQ(proc.wait(5000), 0);
    EXPECT_EQ(ReadFileBytes(dir.file("out")), "hi");
    EXPECT_NE(ReadFileBytes(dir.file("err")).find("RX:2"), std::string::npos);
}

TEST_F(CliSerial, BadInputGetsAClearMessageAndNothingIsSent) {
    TempDir dir;
    WriteFileBytes(dir.file("plain"), "x");
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string message;
    } cases[] = {
        {{"send", pair.a(), "--hex", "1B 4G"}, 2, "Can not convert send data to HEX model."},
        {{"send", dir.file("missing"), "x"}, 1, dir.file("missing") + " Open failed."},
        {{"send", dir.file("plain"), "x"}, 2, "is not a serial device"},
        {{"send", pair.a(), "--settings", "9600,X,8,1, 0", "x"}, 2, "are not valid"},
        {{"send", pair.a(), "--file", dir.file("missing"), ""}, 2, "Unexpected argument"},
        {{"send", pair.a(), "--file", dir.file("missing")}, 2, "Open file failed!"},
        {{"send", pair.a()}, 2, "Nothing to send"},
        {{"send", pair.a(), "--repeat"}, 2, "needs a value"},
        {{"send", pair.a(), "--repeat", "x", "a"}, 2, "takes a whole number"},
        {{"send", pair.a(), "--bogus", "a"}, 2, "Unknown option"},
        {{"listen", pair.a(), "--newline"}, 2, "Unknown option"},
        {{"fly"}, 2, "Unknown command"},
        {{"send", "tcp:300.1.1.1", "x"}, 2, "not a dotted IPv4 address"},
        {{"send", "usb7", "x"}, 1, "No USB printer usb7"},
    };
    FakeDeviceTree tree; // no USB printers
    for (const auto& c : cases) {
        auto r = Cli(c.args, 10000);
        EXPECT_EQ(r.exitCode, c.exit) << c.args[0] << " " << c.args[1] << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_EQ(printer->readQuiet(200), "");
}

TEST_F(CliSerial, SpeaksChineseOnAChineseSystem) {
    ScopedEnv zh{"LANG", std::string("zh_CN.UTF-8")};
    auto r = Cli({"send", pair.a(), "--chinese", "\xE4\xB8\xAD"}); // 中, sent in GBK
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(printer->read(6, 2000), "\x1C\x26\xD6\xD0\x1C\x2E");
    r = Cli({"send", "/nonexistent/tty", "x"});
    EXPECT_NE(r.err.find("/nonexistent/tty\xE6\x89\x93\xE5\xBC\x80\xE5\xA4\xB1\xE8\xB4\xA5"),
              std::string::npos)
        << r.err; // "打开失败"
}

TEST(CliNetwork, SendsToANetworkPrinterAndNoticesItsClose) {
    HttpFixture web("127.0.51.1", "200");
    ASSERT_TRUE(web.ok());
    TcpPeer printer("127.0.51.1", 9100);
    ASSERT_TRUE(printer.ok());
    std::thread peer([&] {
        if (printer.accept(10000) && printer.read(5, 5000) == "hello") {
            printer.write("\x06");
            printer.closeConnection();
        }
    });
    auto r = Cli({"send", "tcp:127.0.51.1", "--reply", "1500", "hello"});
    peer.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("06 \n"), std::string::npos) << r.out;
    EXPECT_EQ(LastLine(r.out), "TX:5");
    EXPECT_NE(r.err.find("Connection has been broken!"), std::string::npos) << r.err;

    // A web server that does not answer 200 keeps the print port closed.
    HttpFixture denied("127.0.51.2", "403");
    ASSERT_TRUE(denied.ok());
    r = Cli({"send", "tcp:127.0.51.2:9100", "x"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("tcp:127.0.51.2:9100 Open failed."), std::string::npos) << r.err;

    r = Cli({"probe", "127.0.51.1"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("HTTP status 200"), std::string::npos);
    r = Cli({"probe", "127.0.51.2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("HTTP status 403"), std::string::npos);
    r = Cli({"probe", "127.0.51.3"}); // nothing listens
    EXPECT_EQ(r.exitCode, 1);
    r = Cli({"probe", "printer.example"});
    EXPECT_EQ(r.exitCode, 2);
}

TEST(CliDevices, ListsPortsInConsoleOrderAndSendsToUsbAndParallel) {
    FakeDeviceTree tree;
    SocatPair usbPair, lpPair;
    ASSERT_TRUE(usbPair.ok() && lpPair.ok());
    tree.AddTty("ttyUSB1");
    tree.AddTty("ttyUSB0");
    tree.AddUsbDevice("1-1", "1234", "5678");
    tree.AddUsbDevice("1-2", "0483", "5720", "11101800002");
    tree.AddUsbPrinterInterface("1-2", "1.0", "lp0");
    MakeDirs(tree.dev() + "/usb");
    ASSERT_EQ(symlink(usbPair.a().c_str(), (tree.dev() + "/usb/lp0").c_str()), 0);
    ASSERT_EQ(symlink(lpPair.a().c_str(), (tree.dev() + "/lp0").c_str()), 0);
    tree.AddPtyNode("ttyUSB0");
    tree.AddPtyNode("ttyUSB1");

    auto r = Cli({"ports"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, tree.dev() + "/ttyUSB0\n" + tree.dev() + "/ttyUSB1\n" + tree.dev() +
                         "/lp0\nUSB1\tusb#vid_0483&pid_5720#11101800002#1-2\nEthernet\n");

    PtyPeer usbPrinter(usbPair.b()), lpPrinter(lpPair.b());
    r = Cli({"send", "usb1", "--hex", "1B 40"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(usbPrinter.read(2, 2000), "\x1B\x40");
    r = Cli({"send", tree.dev() + "/lp0", "--repeat", "2", "P"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), "TX:2");
    EXPECT_EQ(lpPrinter.read(2, 2000), "PP");
}
