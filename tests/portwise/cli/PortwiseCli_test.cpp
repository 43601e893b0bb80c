// portwise-cli as a technician runs it (and as a hostile user would): real ptys, loopback
// printers, a fake device tree whose printer nodes keep the drivers' terms.

#include "FakeDeviceTree.h"
#include "FakePrinterNode.h"
#include "Process.h"
#include "ScopedEnv.h"
#include "SocatPair.h"
#include "TcpPeer.h"
#include "WebFixture.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// Takes the arguments by value, so inserting the program path at the front leaves the caller's
// vector untouched. The default limit is 30 s.
CommandResult Cli(std::vector<std::string> args, int timeoutMs = 30000) {
    args.insert(args.begin(), PORTWISE_CLI);
    return RunCommand(args, timeoutMs);
}

// True once another process holds the port (the link locks it when it opens it).
bool WaitUntilOpenedElsewhere(const std::string& path) {
    // Polls LockedElsewhere for up to 5 s. Tests use it so that bytes written by the printer side
    // are not sent before the program has opened the port.
    return WaitUntil(5000, [&] { return LockedElsewhere(path); });
}

// Bytes a process has read so far (its read() calls), from /proc.
long long BytesReadBy(int pid) {
    // /proc/PID/io holds "key: value" lines. rchar counts every byte the process got from
    // read-like calls, on any file, not only the port.
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = 0;
    // Reads key and value pairs until rchar is found. The result is -1 when the file cannot be
    // read (for example, the process is gone) or has no rchar line.
    while (in >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// Drops trailing newlines, then returns the text after the last remaining one. "12 \nTX:3\n" gives
// "TX:3"; a single line comes back whole, and an empty string stays empty.
std::string LastLine(const std::string& s) {
    std::string t = s;
    while (!t.empty() && t.back() == '\n')
        t.pop_back();
    const auto nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}

// Each test gets a fresh pty pair and printer peer. LANG is set to C.UTF-8 and LC_ALL is given no
// value, since LC_ALL would override LANG; messages and code page then come from LANG alone.
class CliSerial : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pair.ok());
        // The peer is made only after the pair is known to work, so a failed pair stops the test
        // before anything reads from it.
        printer = std::make_unique<PtyPeer>(pair.b());
    }
    ScopedEnv lang{"LANG", std::string("C.UTF-8")};
    ScopedEnv lcAll{"LC_ALL", std::nullopt};
    SocatPair pair;
    std::unique_ptr<PtyPeer> printer;
};

} // namespace

TEST_F(CliSerial, SendsTextWithTheConsoleOptions) {
    // TX:8 is the 2 text bytes, 2 bytes of CR LF, and the two 2-byte sequences --chinese puts
    // around them: 2 + 2 + 2 + 2 = 8.
    auto r = Cli({"send", pair.a(), "--newline", "--chinese", "AB"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), "TX:8");
    EXPECT_EQ(printer->read(8, 10000), "\x1C\x26"
                                       "AB\r\n\x1C\x2E");

    // Four hex bytes sent three times, 20 ms apart, give TX:12. With --hex, the bytes themselves
    // are sent rather than the text that spells them.
    r = Cli({"send", pair.a(), "--settings", "19200,E,8,2, 1", "--hex", "--repeat", "3",
             "--interval", "20", "1D 56 42 00"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), "TX:12");
    EXPECT_EQ(printer->read(12, 10000), std::string("\x1D\x56\x42\x00", 4) +
                                            std::string("\x1D\x56\x42\x00", 4) +
                                            std::string("\x1D\x56\x42\x00", 4));
}

TEST_F(CliSerial, SendsAFileUnchangedAndPrintsTheReply) {
    TempDir dir;
    std::string data;
    // 9000 bytes cycling through 0 to 255 cover every byte value, CR and LF included. TX:9000
    // despite --newline shows nothing is added to a file that is sent.
    for (int i = 0; i < 9000; ++i)
        data.push_back(static_cast<char>(i & 0xFF));
    WriteFileBytes(dir.file("job.bin"), data);
    // The peer answers only after reading the whole file, so the reply comes inside the 700 ms
    // --reply window, which starts after the send.
    std::thread answer([&] {
        if (printer->read(data.size(), 10000).size() == data.size())
            printer->write("\x10\x04\x12");
    });
    auto r = Cli({"send", pair.a(), "--file", dir.file("job.bin"), "--newline", "--reply", "700"});
    answer.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The reply is printed as hex bytes, each followed by a space, and the line then ends.
    EXPECT_NE(r.out.find("10 04 12 \n"), std::string::npos) << r.out;
    EXPECT_EQ(LastLine(r.out), "TX:9000");
}

TEST_F(CliSerial, ListenStopsAfterCountAndShowsHex) {
    TempDir dir;
    const std::string out = dir.file("out"), err = dir.file("err");
    // Five bytes arrive but --count 3 stops after three. Standard output gets only "41 42 43" and
    // standard error gets RX:3.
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
    ASSERT_TRUE(WaitUntil(10000, [&] { return ReadFileBytes(dir.file("out")) == "hi"; }));
    // Dropping the peer and stopping socat removes the pty under the listening program.
    printer.reset();
    pair.stop();
    // A lost port is not the end of --seconds: a script must be able to tell them apart.
    EXPECT_EQ(proc.wait(10000), 1);
    EXPECT_EQ(ReadFileBytes(dir.file("out")), "hi");
    const std::string err = ReadFileBytes(dir.file("err"));
    EXPECT_NE(err.find("RX:2"), std::string::npos) << err;
    EXPECT_NE(err.find(pair.a() + " was lost"), std::string::npos) << err;
}

TEST_F(CliSerial, APortLostBetweenRepeatsIsSaidAtOnce) {
    TempDir dir;
    // 100000 repeats 100 ms apart would last about 10000 s. The 60 s wait below shows the loss
    // ends the run early.
    ChildProcess proc(
        {PORTWISE_CLI, "send", pair.a(), "--repeat", "100000", "--interval", "100", "X"},
        dir.file("out"), dir.file("err"));
    ASSERT_EQ(printer->read(1, 10000), "X");
    printer.reset();
    pair.stop();
    EXPECT_EQ(proc.wait(60000), 1);
    const std::string err = ReadFileBytes(dir.file("err"));
    EXPECT_NE(err.find(pair.a() + " was lost"), std::string::npos) << err;
}

TEST_F(CliSerial, CtrlCWhileWaitingForTheReplyShowsTheReplyAndSaysTheTruth) {
    TempDir dir;
    // A 600000 ms (10 minute) reply window means only the signal can end the wait within this
    // test.
    ChildProcess proc({PORTWISE_CLI, "send", pair.a(), "--reply", "600000", "ping"},
                      dir.file("out"), dir.file("err"));
    ASSERT_EQ(printer->read(4, 10000), "ping");
    // The read count is taken before the answer is written, so the wait below sees exactly the two
    // reply bytes arrive.
    const long long before = BytesReadBy(proc.pid());
    ASSERT_TRUE(printer->write("\x06\x07"));
    // The port's reader has the answer once the program has read two more bytes.
    ASSERT_TRUE(WaitUntil(10000, [&] { return BytesReadBy(proc.pid()) >= before + 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the read's hand-over
    kill(proc.pid(), SIGINT);
    // Interrupted while waiting for the reply, the program still exits 0. It prints the reply and
    // then TX:4, because the send itself had finished.
    EXPECT_EQ(proc.wait(10000), 0);
    const std::string out = ReadFileBytes(dir.file("out")), err = ReadFileBytes(dir.file("err"));
    EXPECT_EQ(out, "06 07 \nTX:4\n");
    EXPECT_NE(err.find("Stopped while waiting for the reply; every send was written."),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("Not every send"), std::string::npos) << err;
}

TEST_F(CliSerial, BadInputGetsAClearMessageAndNothingIsSent) {
    TempDir dir;
    WriteFileBytes(dir.file("plain"), "x");
    // A file that only looks like a parallel port, and one too large to send (sparse).
    const std::string lpFile = dir.file("lp0");
    WriteFileBytes(lpFile, "data");
    const std::string huge = dir.file("huge.bin");
    WriteFileBytes(huge, "");
    // 3LL << 30 = 3221225472, the size the message must name. truncate makes the file sparse, so
    // no data is written.
    ASSERT_EQ(truncate(huge.c_str(), 3LL << 30), 0);
    // A USB printer whose node is a plain file.
    FakeDeviceTree tree;
    // USB device 1-1 gets a printer interface, but its node is a plain file, so the program must
    // refuse it rather than write into it.
    tree.AddUsbDevice("1-1", "0483", "5720", "S");
    tree.AddUsbPrinterInterface("1-1", "1.0", "lp0");
    const std::string usbFile = tree.AddPlainNode("usb/lp0");
    WriteFileBytes(usbFile, "keep");
    // The exit code is 2 for input refused before opening, and 1 for a port that could not be
    // opened or is absent. The message is a substring looked for in standard error.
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
        {{"send", pair.a(), "--file", dir.path()}, 2, "Open file failed! " + dir.path() + ": Is a"},
        {{"send", pair.a(), "--file", "/dev/zero"}, 2, "/dev/zero: not a regular file"},
        {{"send", pair.a(), "--hex", "--file", huge}, 2, "too large to send: 3221225472 bytes"},
        {{"send", lpFile, "XYZ"}, 2, lpFile + " is not a parallel port device."},
        {{"send", "usb1", "x"}, 2, "usb1 is not a USB printer device"},
        {{"send", pair.a()}, 2, "Nothing to send"},
        {{"send", pair.a(), "--repeat"}, 2, "needs a value"},
        {{"send", pair.a(), "--repeat", "x", "a"}, 2, "takes a whole number"},
        {{"listen", pair.a(), "--seconds", "9300000000"}, 2, "up to 2147483647"},
        {{"send", pair.a(), "--interval", "99999999999999999999", "a"}, 2, "up to 2147483647"},
        {{"send", pair.a(), "--bogus", "a"}, 2, "Unknown option"},
        {{"listen", pair.a(), "--newline"}, 2, "Unknown option"},
        {{"fly"}, 2, "Unknown command"},
        {{"send", "", "x"}, 2, "No port given."},
        {{"send", "tcp:300.1.1.1", "x"}, 2, "not a dotted IPv4 address"},
        {{"send", "tcp:[::1]", "x"}, 2, "IPv6 addresses are not supported"},
        {{"send", "tcp:[::1]:9100", "x"}, 2, "IPv6 addresses are not supported"},
        {{"send", "usb7", "x"}, 1, "No USB printer usb7 is present."},
        {{"send", "usb99999999999", "x"}, 1, "No USB printer usb99999999999 is present."},
    };
    // Every case runs even after one fails. The args are streamed into the message to say which
    // case it was.
    for (const auto& c : cases) {
        auto r = Cli(c.args, 60000);
        EXPECT_EQ(r.exitCode, c.exit) << c.args[0] << " " << c.args[1] << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // 200 ms of silence on the printer end, plus the two unchanged files, shows no case wrote
    // anything anywhere.
    EXPECT_EQ(printer->readQuiet(200), "");
    EXPECT_EQ(ReadFileBytes(lpFile), "data");
    EXPECT_EQ(ReadFileBytes(usbFile), "keep");
}

TEST_F(CliSerial, SpeaksChineseOnAChineseSystem) {
    ScopedEnv zh{"LANG", std::string("zh_CN.UTF-8")};
    auto r = Cli({"send", pair.a(), "--chinese", "\xE4\xB8\xAD"}); // 中, sent in GBK
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(printer->read(6, 10000), "\x1C\x26\xD6\xD0\x1C\x2E");
    r = Cli({"send", "/nonexistent/tty", "x"});
    EXPECT_NE(r.err.find("/nonexistent/tty\xE6\x89\x93\xE5\xBC\x80\xE5\xA4\xB1\xE8\xB4\xA5"),
              std::string::npos)
        << r.err; // "打开失败"
}

// Text the locale's code page cannot hold once went out as '?': now nothing goes, and it says
// which character and why.
TEST_F(CliSerial, TextTheCodePageCannotHoldIsRefusedBeforeAnythingIsSent) {
    const std::string hello = "\xE4\xBD\xA0\xE5\xA5\xBD"; // 你好
    // Plain text, --chinese and the cycle command must each refuse the same first character the
    // same way, with exit code 2.
    for (const auto& args : {std::vector<std::string>{"send", pair.a(), "--chinese", hello},
                             std::vector<std::string>{"send", pair.a(), "A" + hello},
                             std::vector<std::string>{"cycle", "--serial", pair.a(), hello}}) {
        auto r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << "\n" << r.err;
        EXPECT_NE(r.err.find("Nothing was sent: \"\xE4\xBD\xA0\" cannot be written in the code "
                             "page CP1252."),
                  std::string::npos)
            << r.err;
    }
    EXPECT_EQ(printer->readQuiet(300), "");
}

// An HTTP fixture must answer 200 on the web port before the print port opens. With no port in the
// address, the program connects to 9100, where the peer listens.
TEST(CliNetwork, SendsToANetworkPrinterAndNoticesItsClose) {
    HttpFixture web("127.0.51.1", "200");
    ASSERT_TRUE(web.ok());
    TcpPeer printer("127.0.51.1", 9100);
    ASSERT_TRUE(printer.ok());
    // The peer reads the five bytes, answers one byte and closes. The program shows the reply,
    // reports the broken connection on standard error, and still exits 0.
    std::thread peer([&] {
        if (printer.accept(10000) && printer.read(5, 10000) == "hello") {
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
    EXPECT_NE(r.err.find("answered HTTP status 403"), std::string::npos) << r.err;

    // probe exits 0 for status 200, 1 for any other status or no answer, and 2 for a name that is
    // not a dotted IPv4 address.
    r = Cli({"probe", "127.0.51.1"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("HTTP status 200"), std::string::npos);
    r = Cli({"probe", "127.0.51.2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("HTTP status 403"), std::string::npos);
    r = Cli({"probe", "127.0.51.3"}); // nothing listens
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("No answer: "), std::string::npos) << r.out;
    r = Cli({"probe", "printer.example"});
    EXPECT_EQ(r.exitCode, 2);
}

// A web server whose answer starts with "200" but whose head never ends, or is too large: the
// probe fails, and says why rather than just "HTTP status 200".
TEST(CliNetwork, ProbeSaysWhyAnAnswerThatBeganWith200Failed) {
    int host = 6;
    for (const char* answer : {"200-huge-head", "200-endless-head"}) {
        const std::string address = "127.0.51." + std::to_string(host++);
        HttpFixture web(address, answer);
        ASSERT_TRUE(web.ok());
        const auto r = Cli({"probe", address}, 60000);
        EXPECT_EQ(r.exitCode, 1) << answer;
        EXPECT_NE(r.out.find("HTTP status 200, but the answer failed: "), std::string::npos)
            << answer << ": " << r.out;
        if (std::string(answer) == "200-huge-head") { // the other takes the probe's 10 s
            // The same web answer also stops a send before the print port, with "did not answer".
            const auto sent = Cli({"send", "tcp:" + address, "x"}, 60000);
            EXPECT_EQ(sent.exitCode, 1);
            EXPECT_NE(sent.err.find("did not answer"), std::string::npos) << sent.err;
        }
    }
}

TEST(CliNetwork, ListenSaysWhenTheConnectionIsReset) {
    HttpFixture web("127.0.51.4", "200");
    ASSERT_TRUE(web.ok());
    TcpPeer printer("127.0.51.4", 9100);
    ASSERT_TRUE(printer.ok());
    TempDir dir;
    ChildProcess proc({PORTWISE_CLI, "listen", "tcp:127.0.51.4"}, dir.file("out"), dir.file("err"));
    ASSERT_TRUE(printer.accept(30000));
    ASSERT_TRUE(printer.write("hi"));
    ASSERT_TRUE(WaitUntil(10000, [&] { return ReadFileBytes(dir.file("out")) == "hi"; }));
    // A reset, not a clean close: listen exits 1 and reports the connection as lost.
    printer.resetConnection();
    EXPECT_EQ(proc.wait(10000), 1);
    const std::string err = ReadFileBytes(dir.file("err"));
    EXPECT_NE(err.find("tcp:127.0.51.4 was lost"), std::string::npos) << err;
}

// The ttys are added in reverse order, yet ports lists ttyUSB0 before ttyUSB1. Then come lp0, the
// USB printer with its id, and Ethernet.
TEST(CliDevices, ListsPortsInConsoleOrderAndSendsToUsbAndParallel) {
    FakeDeviceTree tree;
    FakePrinterNode usbNode(FakePrinterNode::Kind::Usb), lpNode(FakePrinterNode::Kind::Parallel);
    ASSERT_TRUE(usbNode.ok() && lpNode.ok());
    tree.AddTty("ttyUSB1");
    tree.AddTty("ttyUSB0");
    // Device 1-1 has no printer interface and is not listed, so the device on 1-2 becomes USB1.
    tree.AddUsbDevice("1-1", "1234", "5678");
    tree.AddUsbDevice("1-2", "0483", "5720", "11101800002");
    tree.AddUsbPrinterInterface("1-2", "1.0", "lp0");
    usbNode.linkAs(tree.dev() + "/usb/lp0");
    lpNode.linkAs(tree.dev() + "/lp0");
    tree.AddPtyNode("ttyUSB0");
    tree.AddPtyNode("ttyUSB1");

    auto r = Cli({"ports"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, tree.dev() + "/ttyUSB0\n" + tree.dev() + "/ttyUSB1\n" + tree.dev() +
                         "/lp0\nUSB1\tusb#vid_0483&pid_5720#11101800002#1-2\nEthernet\n");

    // The USB printer is read and written through one open; its answer is shown.
    usbNode.answer("\x12");
    // usb1 selects the first listed USB printer. The node's one-byte answer is printed as "12 "
    // before TX:3.
    r = Cli({"send", "usb1", "--hex", "--reply", "500", "10 04 01"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(usbNode.waitWritten(3, 10000), "\x10\x04\x01");
    EXPECT_EQ(r.out, "12 \nTX:3\n");
    r = Cli({"send", tree.dev() + "/lp0", "--repeat", "2", "P"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), "TX:2");
    EXPECT_EQ(lpNode.waitWritten(2, 10000), "PP");

    // A parallel port another program holds is neither listed nor opened.
    const int held = open(lpNode.path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    r = Cli({"ports"});
    EXPECT_EQ(r.out.find("/lp0"), std::string::npos) << r.out;
    r = Cli({"send", tree.dev() + "/lp0", "P"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("/lp0 Open failed."), std::string::npos) << r.err;
    close(held);
    // The node still holds only the two bytes from the earlier send, so the refused send wrote
    // nothing.
    EXPECT_EQ(lpNode.written(), "PP");
}
