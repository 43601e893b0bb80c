// portwise-cli cycle through the real binary: pty pairs, loopback printers, and strace to see
// the writes and sends themselves.

#include "DailyLog.h"
#include "DailyLogLines.h"
#include "LoopbackPrinter.h"
#include "Process.h"
#include "ScopedEnv.h"
#include "SocatPair.h"
#include "TempDir.h"
#include "TextCount.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <regex>
#include <sstream>

namespace {

// Runs the binary at PORTWISE_CLI with args, with a 60 s default limit, and returns its exit code,
// stdout and stderr.
CommandResult Cli(std::vector<std::string> args, int timeoutMs = 60000) {
    args.insert(args.begin(), PORTWISE_CLI);
    return RunCommand(args, timeoutMs);
}

// One traced system call: openat (path and the descriptor it gave), write or sendto (data).
struct Call {
    std::string name;
    // For openat, the descriptor it returned. For write and sendto, the descriptor written to.
    int fd = -1;
    std::string data; // the path for openat
};

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        if (c == 'x' && i + 2 < s.size() + 1) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (c == 'n' || c == 'r' || c == 't' || c == 'v' || c == 'f') {
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c == 'v' ? '\v' : '\f';
        } else {
            out += c; // \\ and \"
        }
    }
    return out;
}

// Parses the log line by line. A call that returned -1 matches neither pattern, since both need a
// digit after the equals sign, so failed opens and writes are dropped. Other calls are ignored.
std::vector<Call> Trace(const std::string& log) {
    static const std::regex open(R"re(openat\(AT_FDCWD, "(.*?)", .*\)\s+= (\d+))re");
    static const std::regex data(R"re((write|sendto)\((\d+), "(.*)", \d+(, .*)?\)\s+= \d+)re");
    std::vector<Call> calls;
    std::istringstream in(log);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, open))
            calls.push_back({"openat", std::stoi(m[2].str()), m[1].str()});
        else if (std::regex_search(line, m, data))
            calls.push_back({m[1].str(), std::stoi(m[2].str()), Unescape(m[3].str())});
    }
    return calls;
}

// -f follows children, -x hex-escapes non-printable bytes, -s 65536 keeps strings up to that
// length whole, and the log goes to trace in dir.
CommandResult Traced(const TempDir& dir, std::vector<std::string> args) {
    // LeakSanitizer cannot run under ptrace (asan builds); nothing else notices the setting.
    args.insert(args.begin(),
                {"env", "ASAN_OPTIONS=detect_leaks=0", "strace", "-f", "-qq", "-x", "-s", "65536",
                 "-e", "trace=openat,write,sendto", "-o", dir.file("trace"), PORTWISE_CLI});
    return RunCommand(args, 60000);
}

class CycleCli : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            pairs.push_back(std::make_unique<SocatPair>());
            ASSERT_TRUE(pairs.back()->ok());
            peers.push_back(std::make_unique<PtyPeer>(pairs.back()->b()));
        }
    }
    // Each test starts with LANG set to C.UTF-8 and LC_ALL given no value. LC_ALL would take
    // precedence over LANG, and a test that sets LANG itself can then switch the language.
    ScopedEnv lang{"LANG", std::string("C.UTF-8")};
    ScopedEnv lcAll{"LC_ALL", std::nullopt};
    std::vector<std::unique_ptr<SocatPair>> pairs;
    std::vector<std::unique_ptr<PtyPeer>> peers;
};

const std::regex kHeader("--->current count is: (\\d+), time is: \\d\\d:\\d\\d:\\d\\d<---\n");

} // namespace

TEST_F(CycleCli, WritesEachCycleToTheTickedPortsInTurnWithBracketsAsThreeWrites) {
    TempDir dir;
    // With --chinese each cycle writes a prefix, then the header and text, then a suffix, three
    // writes in all.
    const auto r = Traced(dir, {"cycle", "--serial", pairs[0]->a() + "," + pairs[1]->a(),
                                "--chinese", "--repeat", "2", "--interval", "10", "AB"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Cycle 1: 2 of 2 reached.\nCycle 2: 2 of 2 reached.\n");

    // Every cycle: open the first port, three writes, then the second; never the third.
    std::vector<std::string> seen;
    // portFd follows the latest open of a test port, so writes on other descriptors, such as the
    // summary lines on stdout, are ignored.
    int portFd = -1;
    for (const Call& c : Trace(ReadFileBytes(dir.file("trace")))) {
        if (c.name == "openat" &&
            (c.data == pairs[0]->a() || c.data == pairs[1]->a() || c.data == pairs[2]->a())) {
            portFd = c.fd;
            seen.push_back("open " + c.data);
        } else if (c.name == "write" && c.fd == portFd) {
            std::smatch m;
            // The header and the text arrive in one write. Any other write is named for the
            // comparison.
            if (std::regex_match(c.data, m,
                                 std::regex("--->current count is: (\\d+), time is: "
                                            "\\d\\d:\\d\\d:\\d\\d<---\nAB")))
                seen.push_back("header " + m[1].str() + " AB");
            else
                seen.push_back(c.data == "\x1C\x26"   ? "FS &"
                               : c.data == "\x1C\x2E" ? "FS ."
                                                      : c.data);
        }
    }
    std::vector<std::string> expected;
    // For each cycle, each ticked port in turn: open, prefix, header with text, suffix. The third
    // port never appears.
    for (int cycle : {1, 2})
        for (int port : {0, 1})
            for (const std::string& s :
                 {"open " + pairs[port]->a(), std::string("FS &"),
                  "header " + std::to_string(cycle) + " AB", std::string("FS .")})
                expected.push_back(s);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(peers[2]->readQuiet(200), "");
}

TEST_F(CycleCli, OnceRunHasNoHeaderAndAMissingPortFailsThatCycle) {
    auto r = Cli({"cycle", "--serial", pairs[0]->a() + "," + pairs[2]->a(), "--newline", "once"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Cycle 1: 2 of 2 reached.\n");
    // --newline adds CR LF, so each port gets 6 bytes and no header in a once run.
    EXPECT_EQ(peers[0]->read(6, 10000), "once\r\n");
    EXPECT_EQ(peers[2]->read(6, 10000), "once\r\n");

    // The missing port stops the repeat run in its first cycle; the port after it is skipped.
    const std::string missing = pairs[0]->a() + ".gone";
    r = Cli({"cycle", "--serial", pairs[0]->a() + "," + missing + "," + pairs[1]->a(), "--repeat",
             "5", "--interval", "10", "x"});
    // A failed run exits with 1. Refused input exits with 2, as the last test checks.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              missing + " Open failed. (the port did not open: No such file or directory)\n");
    // Only port 0 reached. The port after the missing one is skipped and is not counted as
    // reached.
    EXPECT_EQ(r.out, "Cycle 1: 1 of 3 reached.\n");
    // Reads one header plus x, then listens a little longer, so a second cycle would break the
    // match.
    std::string first = peers[0]->read(
        std::string("--->current count is: 1, time is: 00:00:00<---\nx").size(), 10000);
    first += peers[0]->readQuiet(100);
    EXPECT_TRUE(std::regex_match(first, std::regex("--->current count is: 1, time is: "
                                                   "\\d\\d:\\d\\d:\\d\\d<---\nx")))
        << first;
    EXPECT_EQ(peers[1]->readQuiet(200), "");

    // Chinese messages for the rest of this test.
    ScopedEnv chinese("LANG", std::string("zh_CN.UTF-8"));
    r = Cli({"cycle", "--serial", missing, "x"});
    EXPECT_EQ(r.exitCode, 1);
    // 打开失败！ (端口无法打开：...), the reason in Chinese too.
    EXPECT_EQ(r.err, missing +
                         "\xE6\x89\x93\xE5\xBC\x80\xE5\xA4\xB1\xE8\xB4\xA5\xEF\xBC\x81 ("
                         "\xE7\xAB\xAF\xE5\x8F\xA3\xE6\x97\xA0\xE6\xB3\x95\xE6\x89\x93\xE5\xBC\x80"
                         "\xEF\xBC\x9ANo such file or directory)\n");
    EXPECT_EQ(r.out, "\xE7\xAC\xAC 1 \xE6\xAC\xA1\xE5\xBE\xAA\xE7\x8E\xAF\xEF\xBC\x9A"
                     "1 "
                     "\xE4\xB8\xAA\xE7\x9B\xAE\xE6\xA0\x87\xE4\xB8\xAD 0 "
                     "\xE4\xB8\xAA\xE5\xB7\xB2\xE9\x80\x81\xE8\xBE\xBE\xE3\x80\x82\n");
}

TEST_F(CycleCli, AFileIsSentAsItIsInEveryCycle) {
    // A real receipt: binary bytes, NUL and line ends included, no new line or brackets added.
    TempDir dir;
    // The payload holds every byte value from 0 to 255 and ends in NUL, so any translation or
    // truncation shows.
    std::string receipt = "\x1B@Receipt\r\n";
    for (int b = 0; b < 256; ++b)
        receipt += static_cast<char>(b);
    receipt += "\x1DVB";
    receipt += '\0';
    WriteFileBytes(dir.file("receipt.bin"), receipt);
    // --newline and --chinese are given, yet the receipt must come out byte for byte.
    auto r = Cli({"cycle", "--serial", pairs[0]->a(), "--file", dir.file("receipt.bin"),
                  "--newline", "--chinese"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string once = peers[0]->read(receipt.size(), 10000);
    once += peers[0]->readQuiet(100);
    EXPECT_EQ(once, receipt);

    r = Cli({"cycle", "--serial", pairs[0]->a(), "--file", dir.file("receipt.bin"), "--repeat", "2",
             "--interval", "10"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A 300 ms quiet read collects both cycles: exactly two headers and two whole receipts.
    const std::string got = peers[0]->readQuiet(300);
    std::size_t headers = 0;
    for (std::sregex_iterator it(got.begin(), got.end(), kHeader), end; it != end; ++it)
        ++headers;
    EXPECT_EQ(headers, 2u);
    EXPECT_EQ(Count(got, receipt), 2u);

    // HEX text in the file, with --hex.
    WriteFileBytes(dir.file("cut.txt"), "1D 56 42 00\n");
    // With --hex the file's text is parsed as hex, and its trailing newline adds no byte, so 4
    // bytes arrive.
    r = Cli({"cycle", "--serial", pairs[1]->a(), "--hex", "--file", dir.file("cut.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(peers[1]->read(4, 10000), std::string("\x1DVB\0", 4));
}

TEST_F(CycleCli, CtrlCEndsTheRunAfterTheRunningCycle) {
    TempDir dir;
    // The child's stdout and stderr go to files, which the test polls while it runs.
    ChildProcess proc(
        {PORTWISE_CLI, "cycle", "--serial", pairs[0]->a(), "--forever", "--interval", "20", "soak"},
        dir.file("out"), dir.file("err"));
    // Three summary lines mean three cycles have completed before the interrupt.
    ASSERT_TRUE(WaitUntil(20000, [&] { return Count(ReadFileBytes(dir.file("out")), "\n") >= 3; }));
    kill(proc.pid(), SIGINT);
    // Exit code 0 is expected after SIGINT.
    EXPECT_EQ(proc.wait(20000), 0) << ReadFileBytes(dir.file("err"));
    // Cycles are counted from the final stdout, after the process has ended.
    const std::size_t cycles = Count(ReadFileBytes(dir.file("out")), " 1 of 1 reached.\n");
    std::string got = peers[0]->readQuiet(300);
    std::size_t headers = 0;
    for (std::sregex_iterator it(got.begin(), got.end(), kHeader), end; it != end; ++it) {
        ++headers;
        // Headers must be numbered 1, 2, 3 and so on, with no gap.
        EXPECT_EQ(std::stoul((*it)[1].str()), headers);
    }
    EXPECT_EQ(headers, cycles);
    EXPECT_EQ(Count(got, "soak"), cycles) << "every cycle that began was completed";
}

TEST_F(CycleCli, BadInputIsRefusedWithNothingSent) {
    const std::string port = pairs[0]->a();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"cycle", "x"}, "Give either --serial PORTS or --net ADDRESSES."},
        {{"cycle", "--serial", port, "--net", "127.77.9.1", "x"}, "Give either"},
        {{"cycle", "--serial", port}, "Nothing to send"},
        {{"cycle", "--serial", port + ",", "x"}, "No port given."},
        {{"cycle", "--serial", port, "--port", "9100", "x"}, "\"--port\" goes with --net"},
        {{"cycle", "--net", "127.77.9.1", "--settings", "9600,N,8,1", "x"}, "goes with --serial"},
        {{"cycle", "--serial", port, "--settings", "123,N,8,1", "x"}, "are not valid"},
        {{"cycle", "--net", "printer.example", "x"}, "not a dotted IPv4 address"},
        {{"cycle", "--net", "127.77.9.1", "--port", "70000", "x"}, "\"--port\" takes a whole"},
        {{"cycle", "--serial", port, "--interval", "0", "--forever", "x"}, "\"--interval\""},
        {{"cycle", "--serial", port, "--repeat", "2", "--forever", "x"}, "\"--forever\""},
        {{"cycle", "--serial", port, "--bogus", "x"}, "Unknown option \"--bogus\""},
        {{"cycle", "--serial", port, "x", "y"}, "Unexpected argument \"y\""},
        {{"cycle", "--serial", port, "--hex", "--repeat", "3", "1B 4G"},
         "Can not convert send data to HEX model."},
        {{"cycle", "--serial", port, "--identify", "x"}, "\"--identify\" goes with --report"},
        {{"cycle", "--serial", port, "--pass-ratio", "0.9", "x"}, "goes with --report"},
        {{"cycle", "--serial", port, "--report", "r", "--pass-ratio", "1.5", "x"},
         "takes a share from 0 to 1"},
        {{"cycle", "--serial", port, "--file", "/no/such/file"}, "Open file failed!"},
        {{"cycle", "--serial", port, "--file", "/dev/null"}, "not a regular file"},
        {{"cycle", "--serial", port, "--file", "/etc/hostname", "x"}, "Unexpected argument"},
    };
    for (const Case& c : cases) {
        const auto r = Cli(c.args);
        // Each case must exit with 2, name the problem on stderr and print nothing on stdout.
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << c.message;
    }
    // None of the cases sent a byte to the port they named.
    EXPECT_EQ(peers[0]->readQuiet(200), "");
}

TEST(CycleCliNet, SendsInPiecesOf1024AndLogsFailuresOnlyAfterACompleteCycle) {
    LoopbackPrinter first("127.77.10.1");
    auto second = std::make_unique<LoopbackPrinter>("127.77.10.2");
    ASSERT_TRUE(first.ok() && second->ok());
    TempDir dir;
    const std::string data(2500, 'd');
    auto r = Traced(dir, {"cycle", "--net", "127.77.10.1", data});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(first.waitForEndedJobs(1, 10000));
    EXPECT_EQ(first.endedBytes(), data);
    std::vector<std::size_t> pieces;
    // Only sendto calls made entirely of d bytes are counted as payload pieces.
    for (const Call& c : Trace(ReadFileBytes(dir.file("trace"))))
        if (c.name == "sendto" && c.data.find_first_not_of('d') == std::string::npos)
            pieces.push_back(c.data.size());
    // 2500 bytes split as 1024 + 1024 + 452.
    EXPECT_EQ(pieces, (std::vector<std::size_t>{1024, 1024, 452}));

    // Nothing listens on the middle address: in the first cycle that is a failure to show, the
    // run stops there and nothing is logged.
    const std::string dead = "127.77.10.3";
    r = Cli({"cycle", "--net", "127.77.10.1," + dead + ",127.77.10.2", "--repeat", "3", "--log-dir",
             dir.path(), "job"});
    EXPECT_EQ(r.exitCode, 1);
    // The failure says why, as the printer (nothing at all here) left it.
    EXPECT_EQ(r.err.rfind(dead + " Creat connection failed. (the printer's web server did not "
                                 "answer: ",
                          0),
              0u)
        << r.err;
    // One stderr line: the failure, with no line saying where it was logged.
    EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
    EXPECT_EQ(r.out, "Cycle 1: 1 of 3 reached.\n");
    // The address after the dead one is skipped, so the second printer got no job.
    EXPECT_EQ(second->jobs().size(), 0u);
    // Today's daily log file must be empty.
    const std::string log = DailyLogPath(dir.path(), std::time(nullptr));
    EXPECT_EQ(ReadFileBytes(log), "");

    // After a complete first cycle, a printer that goes away is logged in every later cycle
    // and the run goes on to its end.
    ChildProcess proc({PORTWISE_CLI, "cycle", "--net", "127.77.10.1,127.77.10.2", "--repeat", "4",
                       "--interval", "1000", "--log-dir", dir.path(), "job"},
                      dir.file("out"), dir.file("err"));
    // The first summary line means cycle 1 completed with both printers before the second printer
    // is removed.
    ASSERT_TRUE(WaitUntil(20000, [&] { return !ReadFileBytes(dir.file("out")).empty(); }));
    second.reset();
    // Exit code 1: failures happened, though all 4 cycles ran.
    EXPECT_EQ(proc.wait(60000), 1);
    const std::string out = ReadFileBytes(dir.file("out"));
    const std::string err = ReadFileBytes(dir.file("err"));
    EXPECT_EQ(Count(out, "Cycle "), 4u) << out;
    EXPECT_EQ(out.find("Cycle 1: 2 of 2 reached.\n"), 0u) << out;
    const std::string line = "127.77.10.2 Creat connection failed. (the printer's web server "
                             "did not answer: ";
    const std::size_t failures = Count(err, line);
    EXPECT_GE(failures, 1u) << err;
    // Every failure line ends by naming the log file it was written to.
    EXPECT_EQ(Count(err, ") (written to " + log + ")\n"), failures) << err;
    EXPECT_EQ(Count(err, "\n"), failures) << err;
    // Each failing cycle's summary shows 1 of 2 reached.
    EXPECT_EQ(Count(out, ": 1 of 2 reached."), failures);
    std::string expectedLog;
    for (std::size_t i = 0; i < failures; ++i)
        expectedLog += "127.77.10.2 Creat connection failed.\n"; // the address once
    // Timestamps are stripped, so only the logged lines are compared.
    EXPECT_EQ(WithoutLogTimes(ReadFileBytes(log)), expectedLog);
    // One job from the traced run, one from cycle 1 of the dead-address run and four from this
    // run: 6 in all.
    EXPECT_TRUE(first.waitForEndedJobs(1 + 1 + 4, 10000));
}
