// portwise-printer as a peer of the real portwise-cli: on its own pty and on a loopback print
// port behind its web server. Receipts, answers and the program's own lines are checked as a
// technician would meet them.

#include "BarcodeReader.h"
#include "PrinterProcess.h"
#include "Process.h"
#include "ReceiptImages.h"
#include "ScopedEnv.h"
#include "TcpPeer.h"
#include "TempDir.h"
#include "WebFixture.h"

#include <QImage>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace std::string_literals;

namespace {

std::string Sample() {
    return ReadFileBytes(PORTWISE_TEST_DATA "/printer_sample_receipt.bin");
}

void ExpectSampleReceipt(const std::string& jobLine) {
    const std::string png = PathOf(jobLine);
    ASSERT_EQ(png.substr(png.size() - 4), ".png") << jobLine;
    EXPECT_EQ(ReadFileBytes(Stem(png) + ".bin"), Sample());
    const std::string text = ReadFileBytes(Stem(png) + ".txt");
    EXPECT_NE(text.find("PORTWISE\n"), std::string::npos) << text;
    EXPECT_NE(text.find("中文打印测试 谢谢惠顾\n"), std::string::npos) << text;
    const QImage picture(QString::fromStdString(png));
    const QImage reference(QString::fromLatin1(ReferencePicture()));
    EXPECT_LE(DifferingDots(picture, reference), kPictureTolerance) << png;
}

// The printer's pty as a host opens it: raw, optionally without blocking.
int OpenRaw(const std::string& path, int flags = 0) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | flags);
    termios raw{};
    if (fd >= 0 && ::tcgetattr(fd, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(fd, TCSANOW, &raw);
    }
    return fd;
}

// What arrives on fd within ms.
std::string ReadFor(int fd, int ms) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            return got;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            return got;
        got.append(buf, static_cast<std::size_t>(n));
    }
}

class PrinterOnPty : public ::testing::Test {
protected:
    ScopedEnv lang{"LANG", std::string("C.UTF-8")};
    ScopedEnv lcAll{"LC_ALL", std::nullopt};
    TempDir links;
};

} // namespace

TEST_F(PrinterOnPty, PrintsWhatTheConsoleButtonsSend) {
    Printer printer({"--link", links.file("printer"), "--flush-after", "300"});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    const std::string port = printer.value("link");
    EXPECT_EQ(port, links.file("printer"));

    // The sample receipt as a file, then the console's Print Test, Cut Paper, Open Cashbox.
    struct Case {
        std::vector<std::string> cli;
        std::string inLine; // part of the job line
        std::string text;   // the .txt beside the picture ("" when no paper came out)
    };
    const std::vector<Case> cases = {
        {{"send", port, "--file", PORTWISE_TEST_DATA "/printer_sample_receipt.bin"},
         "1047 bytes, 23 commands, 14 lines, 79 mm, partial cut -> ",
         ""},
        {{"send", port, "--newline", "Print test OK!"},
         "16 bytes, 0 commands, 1 line, 4 mm, no cut, ended by silence -> ",
         std::string(17, ' ') + "Print test OK!\n"}, // centred, as the sample left it
        {{"send", port, "--hex", "1D 56 42 00"},
         "4 bytes, 1 command, 0 lines, 10 mm, partial cut, no ink -> ",
         "[partial cut]\n"},
        {{"send", port, "--hex", "1B 70 00 32 32 1B 70 01 32 32 00"},
         "11 bytes, 2 commands, drawer kick pin 2 100/100 ms, drawer kick pin 5 100/100 ms, no "
         "paper -> ",
         ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.cli[3]);
        const auto r = Cli(c.cli);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto jobs = printer.receipts(i + 1);
        ASSERT_EQ(jobs.size(), i + 1) << printer.stdoutText();
        const std::string& line = jobs[i];
        EXPECT_NE(line.find(c.inLine), std::string::npos) << line;
        if (i == 0) {
            ExpectSampleReceipt(line);
        } else if (!c.text.empty()) {
            EXPECT_EQ(ReadFileBytes(Stem(PathOf(line)) + ".txt"), c.text);
        }
    }
    EXPECT_EQ(printer.stop(), 0);
    EXPECT_NE(printer.stdoutText().find("portwise-printer: 4 jobs, 3 receipts, 1078 bytes"),
              std::string::npos)
        << printer.stdoutText();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(port)))
        << "the link goes with the printer";
}

TEST_F(PrinterOnPty, AnswersComeBackThroughSendReply) {
    // DLE EOT 1, 2, 4, GS r 1, GS I 1 from printers in three states.
    const std::string queries = "10 04 01 10 04 02 10 04 04 1D 72 01 1D 49 01";
    struct Case {
        std::vector<std::string> flags;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {{}, "12 12 12 00 50 "},
        // Offline only the real-time queries are answered; GS r and GS I wait for paper.
        {{"--paper-end"}, "1A 32 7E "},
        {{"--cover-open", "--paper", "58"}, "1A 16 12 "},
        // Near end: online, DLE EOT 4 bits 2-3, GS r 1 bits 0-1.
        {{"--paper-near-end"}, "12 12 1E 03 50 "},
        {{"--echo"}, "10 04 01 10 04 02 10 04 04 1D 72 01 1D 49 01 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        auto args = c.flags;
        args.insert(args.end(), {"--link", links.file("p")});
        Printer printer(args);
        ASSERT_TRUE(printer.ready()) << printer.stderrText();
        const auto r = Cli({"send", printer.value("link"), "--hex", queries, "--reply", "2500"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Lines(r.out).at(0), c.answer);
    }

    // The paper runs out while the printer runs (SIGUSR1), and comes back.
    Printer printer({"--link", links.file("p")});
    ASSERT_TRUE(printer.ready());
    auto status = [&] {
        const auto r = Cli({"send", printer.value("link"), "--hex", "10 04 04", "--reply", "2500"});
        return Lines(r.out).at(0);
    };
    EXPECT_EQ(status(), "12 ");
    ::kill(printer.pid(), SIGUSR1);
    ASSERT_TRUE(printer.waitForLine("status: paper end, cover closed"));
    EXPECT_EQ(status(), "7E ");
    ::kill(printer.pid(), SIGUSR1);
    ASSERT_TRUE(printer.waitForLine("status: paper present, cover closed"));
    EXPECT_EQ(status(), "12 ");
    // The roll nearly used up (SIGRTMIN), and a new one.
    ::kill(printer.pid(), SIGRTMIN);
    ASSERT_TRUE(printer.waitForLine("status: paper near end, cover closed"));
    EXPECT_EQ(status(), "1E ");
    ::kill(printer.pid(), SIGRTMIN);
    ASSERT_TRUE(WaitUntil(kDeadlineMs, [&] {
        const auto lines = Lines(printer.stdoutText());
        return std::count(lines.begin(), lines.end(), "status: paper present, cover closed") == 2;
    })) << printer.stdoutText();
    EXPECT_EQ(status(), "12 ");
}

// Set to its own line settings, the printer answers a host set the same, and takes what a host
// at other settings sends for the garbage a real printer on a wire receives: no answer.
TEST_F(PrinterOnPty, WithLineSettingsOfItsOwnItAnswersOnlyAHostSetTheSame) {
    Printer printer(
        {"--link", links.file("p"), "--baud", "19200", "--stop-bits", "2", "--flush-after", "300"});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    struct Case {
        const char* settings;
        std::string answer; // the reply line; "" when nothing came back
        const char* line;   // what the printer says of the host's settings
    };
    const std::string wrong = ", the printer is set to 19200 baud, 2 stop bits: it receives "
                              "garbage and answers nothing";
    const std::vector<Case> cases = {
        {"9600,N,8,2,0", "", ""},
        {"19200,N,8,1,0", "", ""},
        {"19200,N,8,2,0", "12 ", "line 19200 baud, 2 stop bits set by the host, as the printer's"},
    };
    const std::vector<std::string> lines = {"line 9600 baud, 2 stop bits set by the host" + wrong,
                                            "line 19200 baud, 1 stop bit set by the host" + wrong,
                                            cases[2].line};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.settings);
        const auto r = Cli({"send", printer.value("link"), "--settings", c.settings, "--hex",
                            "10 04 01", "--reply", "2500"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const auto out = Lines(r.out);
        EXPECT_EQ(out.size() > 1 ? out.at(0) : std::string(), c.answer) << r.out;
        EXPECT_TRUE(printer.waitForLine(lines[i])) << printer.stdoutText();
    }
    // What came at the wrong settings printed as characters, none taken as a command.
    const auto r = Cli({"send", printer.value("link"), "--settings", "9600,N,8,1,0", "Total 9,90"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto receipts = printer.receipts(4);
    ASSERT_EQ(receipts.size(), 4u) << printer.stdoutText();
    EXPECT_NE(receipts.back().find("10 bytes, 0 commands"), std::string::npos) << receipts.back();
}

TEST_F(PrinterOnPty, PacedPrinterKeepsEveryByte) {
    // 4000 bytes through a printer that reads at 115200 baud: all of them, in order.
    std::string data;
    for (int i = 0; i < 4000; ++i)
        data.push_back(static_cast<char>("0123456789abcdef\n"[i % 17]));
    WriteFileBytes(links.file("job.txt"), data);
    Printer printer({"--link", links.file("p"), "--pace", "115200"});
    ASSERT_TRUE(printer.ready());
    const auto r = Cli({"send", printer.value("link"), "--file", links.file("job.txt")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto jobs = printer.receipts(1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(jobs[0].find("4000 bytes"), std::string::npos) << jobs[0];
    EXPECT_EQ(ReadFileBytes(Stem(PathOf(jobs[0])) + ".bin"), data);
}

TEST_F(PrinterOnPty, SilenceIsMeasuredOnTheLine) {
    // A host that never pauses while the printer's threads stand still now and then (a busy
    // machine): what waits on the line is no silence, so the one receipt ends with its cut.
    Printer printer({"--link", links.file("p"), "--flush-after", "300"});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    const int fd = OpenRaw(printer.value("link"));
    ASSERT_GE(fd, 0);
    std::string unit;
    for (int i = 0; i < 800; ++i)
        unit += std::string("\x1b$\x00\x00", 4) + "A"; // 4000 bytes overprinting one cell
    std::atomic<bool> more{true};
    std::thread host([&] {
        while (more) { // 2 MB a second, in pieces 2 ms apart
            if (::write(fd, unit.data(), unit.size()) < 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        [[maybe_unused]] ssize_t n = ::write(fd, "\n\x1dV\x00", 4);
    });
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(printer.pid(), SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        ::kill(printer.pid(), SIGCONT);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    more = false;
    host.join();
    const auto jobs = printer.receipts(1);
    ASSERT_EQ(jobs.size(), 1u) << printer.stdoutText();
    EXPECT_NE(jobs[0].find("1 line, 4 mm, full cut"), std::string::npos)
        << jobs[0] << printer.stderrText();
    EXPECT_EQ(printer.stop(), 0);
    EXPECT_EQ(printer.stdoutText().find("silence"), std::string::npos) << printer.stdoutText();
    ::close(fd);
}

TEST_F(PrinterOnPty, OfflineItHoldsTheLineAndPrintsWhatWaitedWhenBack) {
    // Only cuts end receipts here: the host pauses between its pieces.
    Printer printer({"--link", links.file("p"), "--paper-end", "--flush-after", "0"});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    const int fd = OpenRaw(printer.value("link"), O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // A receipt with a paper query in it: only the real-time query is answered.
    const std::string receipt = std::string("Waiting\n\x1dr\x01\x10\x04\x01\x1dV\0", 17);
    ASSERT_EQ(::write(fd, receipt.data(), receipt.size()), static_cast<ssize_t>(receipt.size()));
    EXPECT_EQ(ReadFor(fd, 1000), "\x1a");

    // More than a receive buffer holds: the printer stops reading and the line holds it.
    std::string unit;
    for (int i = 0; i < 200; ++i)
        unit += std::string("\x1b$\x00\x00", 4) + "A";
    const std::size_t flood = 2000000;
    std::size_t sent = 0;
    auto stalled = std::chrono::steady_clock::now();
    while (sent < flood &&
           std::chrono::steady_clock::now() - stalled < std::chrono::milliseconds(500)) {
        const std::size_t at = sent % unit.size();
        const ssize_t n = ::write(fd, unit.data() + at, std::min(unit.size() - at, flood - sent));
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            stalled = std::chrono::steady_clock::now();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_LT(sent, 1000000u) << "the printer kept reading while offline";
    EXPECT_EQ(printer.stdoutText().find("receipt "), std::string::npos) << "printed offline";

    // Paper back: what waited prints, the paper query is answered, and the line moves again.
    ::kill(printer.pid(), SIGUSR1);
    EXPECT_EQ(ReadFor(fd, 1500), std::string(1, '\0'));
    auto jobs = printer.receipts(1);
    ASSERT_GE(jobs.size(), 1u) << printer.stdoutText();
    EXPECT_NE(jobs[0].find("1 line, 4 mm, full cut"), std::string::npos) << jobs[0];
    EXPECT_EQ(ReadFileBytes(Stem(PathOf(jobs[0])) + ".txt"), "Waiting\n[full cut]\n");
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    while (sent < flood) {
        const std::size_t at = sent % unit.size();
        const ssize_t n = ::write(fd, unit.data() + at, std::min(unit.size() - at, flood - sent));
        ASSERT_GT(n, 0);
        sent += static_cast<std::size_t>(n);
    }
    ASSERT_EQ(::write(fd, "\n\x1dV\x00", 4), 4);
    jobs = printer.receipts(2);
    ASSERT_EQ(jobs.size(), 2u) << printer.stdoutText();
    EXPECT_NE(jobs[1].find("2000004 bytes, 400001 commands, 1 line, 4 mm, full cut"),
              std::string::npos)
        << jobs[1];
    ::close(fd);
}

TEST_F(PrinterOnPty, StoppedOfflineItKeepsEveryByteItTookIn) {
    // A full receive buffer and a little more, read ahead: stopped before the paper is back,
    // all of it goes into the job's raw file and its count.
    Printer printer({"--link", links.file("p"), "--paper-end"});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    const int fd = OpenRaw(printer.value("link"), O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const std::size_t size = 64 * 1024 + 1000;
    std::string text;
    while (text.size() < size)
        text += "Waiting for paper\n";
    text.resize(size);
    std::size_t sent = 0;
    for (int i = 0; i < 100 && sent < size; ++i) {
        const ssize_t n = ::write(fd, text.data() + sent, size - sent);
        if (n > 0)
            sent += static_cast<std::size_t>(n);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // let the reader take it in
    ASSERT_EQ(sent, size) << "the printer stopped reading before its receive buffer was full";
    EXPECT_EQ(printer.stop(), 0);
    const auto jobs = printer.receipts(1);
    ASSERT_EQ(jobs.size(), 1u) << printer.stdoutText();
    EXPECT_NE(jobs[0].find(std::to_string(size) + " bytes not printed (offline)"),
              std::string::npos)
        << jobs[0];
    EXPECT_EQ(ReadFileBytes(Stem(PathOf(jobs[0])) + ".bin"), text);
    ::close(fd);
}

TEST_F(PrinterOnPty, FeedsAfterACutBelongToTheNextReceipt) {
    Printer printer({"--link", links.file("p"), "--flush-after", "200"});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    const std::string port = printer.value("link");
    ASSERT_EQ(Cli({"send", port, "--hex", "41 0A 1D 56 00 0A 0A"}).exitCode, 0); // A, cut, 2 LF
    std::this_thread::sleep_for(std::chrono::milliseconds(600));                 // silence
    ASSERT_EQ(Cli({"send", port, "--hex", "42 0A 1D 56 00"}).exitCode, 0);       // B, cut
    const auto jobs = printer.receipts(2);
    ASSERT_EQ(jobs.size(), 2u) << printer.stdoutText();
    EXPECT_NE(jobs[1].find("7 bytes, 1 command, 3 lines, 11 mm, full cut -> "), std::string::npos)
        << jobs[1];
    EXPECT_EQ(ReadFileBytes(Stem(PathOf(jobs[1])) + ".txt"), "\n\nB\n[full cut]\n");
    EXPECT_EQ(printer.stop(), 0);
    EXPECT_NE(printer.stdoutText().find("portwise-printer: 2 jobs"), std::string::npos)
        << printer.stdoutText();
}

TEST_F(PrinterOnPty, EveryReceiptWithInkGetsItsPicture) {
    // 150 inked receipts at once, far more than the renderer keeps waiting: with pictures on
    // the printer holds the line until it has drawn them, and every one gets its picture; with
    // pictures off none does. Neither kind is a receipt without ink.
    constexpr int kReceipts = 150;
    std::string stream;
    for (int i = 0; i < kReceipts; ++i)
        stream += std::string("A\n\x1d\x56\x00", 6);
    const std::string file = links.file("receipts.bin");
    WriteFileBytes(file, stream);
    struct Case {
        std::vector<std::string> flags;
        std::string end; // how every job line ends
    };
    const std::vector<Case> cases = {
        {{"--no-render"}, "full cut -> .bin"},
        {{}, "full cut -> .png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags.empty() ? "pictures on" : c.flags[0]);
        std::vector<std::string> args = {"--link", links.file("p")};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        Printer printer(args);
        ASSERT_TRUE(printer.ready()) << printer.stderrText();
        ASSERT_EQ(Cli({"send", printer.value("link"), "--file", file}).exitCode, 0);
        const auto jobs = printer.receipts(kReceipts);
        ASSERT_EQ(jobs.size(), static_cast<std::size_t>(kReceipts)) << printer.stdoutText();
        for (const auto& line : jobs) {
            const std::string path = PathOf(line);
            const auto arrow = c.end.find("-> ") + 3;
            EXPECT_TRUE(line.ends_with(c.end.substr(0, arrow) + path) &&
                        path.ends_with(c.end.substr(arrow)) && std::filesystem::exists(path))
                << line;
        }
        EXPECT_EQ(printer.stdoutText().find("no ink"), std::string::npos);
        EXPECT_EQ(printer.stop(), 0);
    }
}

TEST_F(PrinterOnPty, PrintsEachCodePageAsThePrintersDo) {
    // receiptline's rules (Katakana page, 0x95 the horizontal line), the euro on PC857, and a
    // block element: what the printers print, not an empty box.
    Printer printer({"--link", links.file("p")});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    const std::string rules = "1C 43 30 1C 2E 1B 74 01 " + [] {
        std::string hex;
        for (int i = 0; i < 48; ++i)
            hex += "95 ";
        return hex;
    }() + "0A 1B 74 0D 31 30 D5 0A 1B 74 01 88 85 0A 1D 56 00";
    ASSERT_EQ(Cli({"send", printer.value("link"), "--hex", rules}).exitCode, 0);
    const auto jobs = printer.receipts(1);
    ASSERT_EQ(jobs.size(), 1u) << printer.stdoutText();
    std::string rule;
    for (int i = 0; i < 48; ++i)
        rule += "─";
    EXPECT_EQ(ReadFileBytes(Stem(PathOf(jobs[0])) + ".txt"), rule + "\n10€\n▏▆\n[full cut]\n");
    EXPECT_EQ(jobs[0].find("code page"), std::string::npos) << jobs[0];
}

TEST_F(PrinterOnPty, PicturesWiderThanThePaper) {
    // An ESC * image reaching past the print area prints the part that fits, as printers do;
    // a QR code wider than the paper prints nothing (a cut-off code would not read), as a
    // barcode that does not fit.
    std::string columns;
    for (int i = 0; i < 600; ++i) // 24-dot double density, 600 columns: 24 past the edge
        columns += "FF FF FF ";
    std::string qrData;
    for (int i = 0; i < 300; ++i)
        qrData += "41 ";
    struct Case {
        std::string name, hex;
        std::string text; // the .txt
        bool ink;         // a picture was drawn
    };
    const std::vector<Case> cases = {
        {"ESC * wider", "1B 2A 21 58 02 " + columns + "0A 1D 56 00", "[image 576x24]\n[full cut]\n",
         true},
        {"ESC * after text", "41 42 1B 2A 21 58 02 " + columns + "0A 1D 56 00",
         "AB[image 552x24]\n[full cut]\n", true},
        // Module size 16: a version 10 symbol (57 modules) is 912 dots wide.
        {"QR wider",
         "1D 28 6B 03 00 31 43 10 1D 28 6B 2F 01 31 50 30 " + qrData +
             "1D 28 6B 03 00 31 51 30 0A 1D 56 00",
         "\n[full cut]\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Printer printer({"--link", links.file("p")});
        ASSERT_TRUE(printer.ready()) << printer.stderrText();
        ASSERT_EQ(Cli({"send", printer.value("link"), "--hex", c.hex}).exitCode, 0);
        const auto jobs = printer.receipts(1);
        ASSERT_EQ(jobs.size(), 1u) << printer.stdoutText();
        EXPECT_EQ(ReadFileBytes(Stem(PathOf(jobs[0])) + ".txt"), c.text);
        if (!c.ink) {
            EXPECT_NE(jobs[0].find("no ink"), std::string::npos) << jobs[0];
            continue;
        }
        const QImage png(QString::fromStdString(PathOf(jobs[0])));
        ASSERT_FALSE(png.isNull()) << jobs[0];
        // Black to the print area's right edge, on every row of the image.
        const int left = c.name == "ESC * wider" ? 0 : 24;
        for (int y : {0, 12, 23})
            for (int x : {left, 300, 575})
                EXPECT_LT(qGray(png.pixel(x, y)), 128) << x << "," << y;
    }
}

TEST_F(PrinterOnPty, ItsBarcodeAndQrCodeReadBackFromThePng) {
    Printer printer({"--link", links.file("p")});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    const auto r = Cli({"send", printer.value("link"), "--file",
                        PORTWISE_TEST_DATA "/printer/qr-and-barcode.bin"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto jobs = printer.receipts(1);
    ASSERT_EQ(jobs.size(), 1u) << printer.stdoutText();
    const QImage png(QString::fromStdString(PathOf(jobs[0])));
    ASSERT_FALSE(png.isNull()) << jobs[0];
    EXPECT_EQ(Decode(png, ZXing::BarcodeFormat::QRCode).text,
              "https://portwise.example/r/2024-0017");
    EXPECT_EQ(Decode(png, ZXing::BarcodeFormat::Code128).text, "R-2024-0017");
    const std::string text = ReadFileBytes(Stem(PathOf(jobs[0])) + ".txt");
    EXPECT_NE(text.find("[CODE128: R-2024-0017]"), std::string::npos) << text;
    EXPECT_NE(text.find("[QR code: https://portwise.example/r/2024-0017]"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Flat white                              4.20"), std::string::npos)
        << text; // the two columns as they print
}

TEST_F(PrinterOnPty, OpensAgainForAHostWithoutPrivileges) {
    // Portwise opens a port exclusively; a pty stays exclusive after it closes, which only root
    // could get past. The printer clears that, so a technician's second Open works.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the printer and the host as another user";
    ::chmod(links.path().c_str(), 0777);
    ScopedEnv home("HOME", links.path());
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    const std::vector<std::string> asNobody = {"setpriv", "--reuid=65534", "--regid=65534",
                                               "--clear-groups"};
    Printer printer({"--link", links.file("p")}, asNobody);
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    for (int i = 1; i <= 3; ++i) {
        std::vector<std::string> send = asNobody;
        send.insert(send.end(), {PORTWISE_CLI, "send", links.file("p"), "--hex", "41 0A 1D 56 00"});
        const auto r = RunCommand(send, 60000);
        EXPECT_EQ(r.exitCode, 0) << "open number " << i << ": " << r.err;
        EXPECT_EQ(printer.receipts(i).size(), static_cast<std::size_t>(i));
    }
}

TEST(PrinterOnTcp, PrintsAfterTheWebProbeAndAnswers) {
    const std::string address = "127.0.111.1";
    Printer printer({"--tcp", address, "--flush-after", "0"});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    EXPECT_EQ(printer.value("tcp"), address + ":9100");
    EXPECT_EQ(printer.value("web"), "http://" + address + "/ answers 200");

    auto r = Cli({"probe", address});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    r = Cli({"send", "tcp:" + address, "--file", PORTWISE_TEST_DATA "/printer_sample_receipt.bin"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto jobs = printer.receipts(1);
    ASSERT_EQ(jobs.size(), 1u) << printer.stdoutText();
    EXPECT_EQ(jobs[0].rfind("receipt 1 from tcp: 1047 bytes", 0), 0u) << jobs[0];
    ExpectSampleReceipt(jobs[0]);

    // A status query over the network; the job ends when the connection does.
    r = Cli({"send", "tcp:" + address, "--hex", "10 04 01 1D 49 43", "--reply", "2500"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out).at(0),
              "12 5F 38 30 6D 6D 20 53 65 72 69 65 73 20 50 72 69 6E 74 65 72 00 ");
    jobs = printer.receipts(2);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_NE(jobs[1].find("2 commands, 22 reply bytes, no paper"), std::string::npos) << jobs[1];
}

TEST(PrinterOnTcp, StatusPollsOnFreshConnectionsWhileOffline) {
    // Status monitors open a connection per poll. Offline, each is answered at once, before
    // and after a receipt that waits for paper; the receipt's process ID comes back once it
    // has printed.
    const std::string address = "127.0.111.3";
    Printer printer({"--tcp", address, "--web-port", "0", "--paper-end", "--flush-after", "0"});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    auto poll = [&](const std::string& query, std::size_t answerSize) {
        TcpPeer host;
        if (!host.connect(address, 9100) || !host.write(query))
            return std::string("no connection");
        return host.read(answerSize, kDeadlineMs);
    };
    const std::string status = "\x10\x04\x01\x10\x04\x02\x10\x04\x04";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(poll(status, 3), "\x1a\x32\x7e") << "poll " << i;

    // A receipt with its paper query waits in the printer; the polls go on being answered.
    TcpPeer pos;
    ASSERT_TRUE(pos.connect(address, 9100));
    ASSERT_TRUE(pos.write("Held\n\x1dV\x00\x1dr\x01"s));
    pos.closeConnection();
    EXPECT_EQ(poll(status, 3), "\x1a\x32\x7e");

    // GS ( H: the process ID, answered once everything before it has printed.
    TcpPeer confirm;
    ASSERT_TRUE(confirm.connect(address, 9100));
    ASSERT_TRUE(confirm.write("Next\n\x1dV\x00\x1d(H\x06\x00\x30\x30WXYZ\x10\x04\x04"s));
    EXPECT_EQ(confirm.read(1, kDeadlineMs), "\x7e"); // the real-time query only
    EXPECT_EQ(printer.stdoutText().find("full cut"), std::string::npos) << "printed offline";
    ::kill(printer.pid(), SIGUSR1); // paper back
    EXPECT_EQ(confirm.read(7, kDeadlineMs), "\x37\x22WXYZ\x00"s);
    confirm.closeConnection();

    // Every poll a job of no paper, as are the queries after the cuts; the two receipts
    // printed once each, in order.
    const auto jobs = printer.receipts(8);
    ASSERT_EQ(jobs.size(), 8u) << printer.stdoutText();
    std::vector<std::string> printed;
    int polls = 0;
    for (const auto& line : jobs) {
        polls += line.find(": 9 bytes, ") != std::string::npos &&
                 line.find("no paper") != std::string::npos;
        if (line.find("full cut") != std::string::npos)
            printed.push_back(ReadFileBytes(Stem(PathOf(line)) + ".txt"));
    }
    EXPECT_EQ(polls, 4) << printer.stdoutText();
    EXPECT_EQ(printed, (std::vector<std::string>{"Held\n[full cut]\n", "Next\n[full cut]\n"}))
        << printer.stdoutText();
    EXPECT_EQ(poll(status, 3), "\x12\x12\x12"); // and ready again
}

TEST(PrinterOnTcp, AWebServerThatRefusesKeepsThePrintPortUnused) {
    const std::string address = "127.0.111.2";
    Printer printer({"--tcp", address, "--web-status", "404"});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    EXPECT_EQ(Cli({"probe", address}).exitCode, 1);
    const auto r = Cli({"send", "tcp:" + address, "never printed"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(printer.stop(), 0);
    EXPECT_NE(printer.stdoutText().find("portwise-printer: 0 jobs"), std::string::npos)
        << printer.stdoutText();
}

TEST(PrinterProgram, SaysWhatIsWrongAndNamesItsPorts) {
    TempDir dir;
    // Bad options: status 2, the reason and the usage on stderr.
    auto r = RunCommand({PORTWISE_PRINTER, "--paper", "76"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("bad value '76' for --paper"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: portwise-printer"), std::string::npos);

    // A print port that another printer holds: status 1 and why.
    const std::string address = "127.0.111.3";
    Printer first({"--tcp", address, "--web-port", "0"});
    ASSERT_TRUE(first.ready());
    r = RunCommand({PORTWISE_PRINTER, "--tcp", address, "--web-port", "0", "--out", dir.file("o")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot listen on " + address + ":9100"), std::string::npos) << r.err;

    // Two printers without --link take printer0 and printer1 under $XDG_RUNTIME_DIR.
    MakeDirs(dir.file("run"));
    ::chmod(dir.file("run").c_str(), 0700);
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.file("run"));
    Printer a({}), b({});
    ASSERT_TRUE(a.ready() && b.ready());
    std::set<std::string> links = {a.value("link"), b.value("link")};
    EXPECT_EQ(links, (std::set<std::string>{dir.file("run/portwise/printer0"),
                                            dir.file("run/portwise/printer1")}));
    char target[256] = {};
    ASSERT_GT(::readlink(a.value("link").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(target, a.value("pty"));
}
