// portwise-printer against what hosts, other users and a full disk do to it: web clients that
// never finish a request, a host that keeps the print port without sending, links planted in
// its folder while it runs as root, and a disk that fills up. The real program on loopback,
// with the real portwise-cli as the other hosts.

#include "PrinterProcess.h"
#include "SmallDisk.h"
#include "TcpPeer.h"
#include "TempDir.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

const std::string kCut = "\x1d\x56\x00"s;

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasPartFiles(const std::string& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".part")
            return true;
    return false;
}

} // namespace

TEST(PrinterRobustness, OutlastsWebClientsThatSendNothingOrTooLittle) {
    const std::string address = "127.0.112.1";
    Printer printer({"--tcp", address});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    // A browser's spare connection sends nothing; a slow client half a request line.
    TcpPeer spare, slow;
    ASSERT_TRUE(spare.connect(address, 80));
    ASSERT_TRUE(slow.connect(address, 80));
    ASSERT_TRUE(slow.write("GET / HT"));
    // The web server gives up on both after a while, and serves on.
    EXPECT_TRUE(spare.seesEof(kDeadlineMs));
    EXPECT_TRUE(slow.seesEof(kDeadlineMs));
    const auto r = Cli({"probe", address});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(printer.stop(), 0) << printer.stderrText();
}

TEST(PrinterRobustness, SlowWebClientsDoNotKeepOutARealOne) {
    // A hundred clients that never finish their request: a real one is answered while they
    // wait, and none of them is dropped for it while the server has room.
    const std::string address = "127.0.112.5";
    Printer printer({"--tcp", address});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    std::vector<std::unique_ptr<TcpPeer>> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(std::make_unique<TcpPeer>());
        ASSERT_TRUE(slow.back()->connect(address, 80)) << i;
        ASSERT_TRUE(slow.back()->write("GET / HT")) << i;
    }
    const auto r = Cli({"probe", address});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    int dropped = 0;
    for (auto& peer : slow)
        dropped += peer->seesEof(0) ? 1 : 0;
    EXPECT_EQ(dropped, 0) << "slow clients dropped before the real one was answered";

    // Beyond the server's room, the newest clients push out the ones that waited longest: a
    // real request still gets its answer.
    for (int i = 0; i < 200; ++i) {
        slow.push_back(std::make_unique<TcpPeer>());
        ASSERT_TRUE(slow.back()->connect(address, 80)) << i;
        ASSERT_TRUE(slow.back()->write("GET / HT")) << i;
    }
    EXPECT_EQ(Cli({"probe", address}).exitCode, 0);
    EXPECT_EQ(printer.stop(), 0) << printer.stderrText();
}

TEST(PrinterRobustness, ClosesAnIdlePrintConnectionSoTheNextHostGetsItsTurn) {
    const std::string address = "127.0.112.2";
    Printer printer({"--tcp", address, "--flush-after", "0", "--idle-timeout", "1"});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    // The first host asks for the status (so it is the one the port serves), then stays
    // connected and sends nothing.
    TcpPeer first;
    ASSERT_TRUE(first.connect(address, 9100));
    ASSERT_TRUE(first.write("\x10\x04\x01"));
    EXPECT_EQ(first.read(1, kDeadlineMs), "\x12");

    // A second host's text and status query are taken once the first is closed.
    const auto r = Cli({"send", "tcp:" + address, "--hex", "41 42 0A 10 04 01", "--reply", "3000"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out).at(0), "12 ");
    EXPECT_TRUE(first.seesEof(kDeadlineMs));
    const auto jobs = printer.receipts(2);
    ASSERT_EQ(jobs.size(), 2u) << printer.stdoutText();
    EXPECT_NE(jobs[0].find("receipt 1 from tcp: 3 bytes, 1 command, 1 reply byte, connection "
                           "closed after 1 s idle, no paper -> "),
              std::string::npos)
        << jobs[0];
    EXPECT_NE(jobs[1].find("receipt 2 from tcp: 6 bytes, 1 command, 1 reply byte, 1 line"),
              std::string::npos)
        << jobs[1];

    // A connection that never sends opens no job: a line of its own says why it was closed.
    TcpPeer silent;
    ASSERT_TRUE(silent.connect(address, 9100));
    EXPECT_TRUE(silent.seesEof(kDeadlineMs));
    EXPECT_TRUE(printer.waitForLine("print connection closed after 1 s idle"))
        << printer.stdoutText();
}

TEST(PrinterRobustness, NeverWritesThroughALinkPlantedInItsFolder) {
    // The printer runs as root (for port 80) on a folder other users write to as well; they
    // plant links to a file of someone else's under the names it is about to write.
    TempDir dir;
    const std::string out = dir.file("out");
    MakeDirs(out);
    ::chmod(out.c_str(), 0777);
    const std::string victim = dir.file("victim");
    const std::string kept = "someone else's file\n";
    WriteFileBytes(victim, kept);
    // The start-up probe's name holds the printer's PID: planted by the shell that becomes it.
    const std::vector<std::string> planting = {"sh", "-c",
                                               "ln -s '" + victim + "' '" + out +
                                                   "/.portwise-printer-'$$ && exec \"$0\" \"$@\""};
    Printer printer({"--link", dir.file("p"), "--flush-after", "300", "--out", out}, planting);
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    EXPECT_EQ(ReadFileBytes(victim), kept);

    // Receipt 1 is next: links under its names, then the receipt.
    for (const char* name : {"receipt-0001.txt", "receipt-0001.png.part"})
        ASSERT_EQ(::symlink(victim.c_str(), (out + "/" + name).c_str()), 0) << name;
    const auto r = Cli({"send", printer.value("link"), "--newline", "Not through a link"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto jobs = printer.receipts(1);
    ASSERT_EQ(jobs.size(), 1u) << printer.stdoutText();
    EXPECT_EQ(jobs[0].find(" ("), std::string::npos) << jobs[0]; // no trouble to report
    EXPECT_EQ(PathOf(jobs[0]), out + "/receipt-0001.png");

    EXPECT_EQ(ReadFileBytes(victim), kept);
    for (const char* name : {"receipt-0001.bin", "receipt-0001.txt", "receipt-0001.png"})
        EXPECT_TRUE(IsRegularFile(out + "/" + name)) << name;
    EXPECT_EQ(ReadFileBytes(out + "/receipt-0001.txt"), "Not through a link\n");
    EXPECT_FALSE(QImage(QString::fromStdString(out + "/receipt-0001.png")).isNull());
    EXPECT_FALSE(HasPartFiles(out));
}

TEST(PrinterRobustness, SaysWhatAFullDiskDidNotTake) {
    TempDir dir;
    SmallDisk disk(dir.file("disk"), "128k");
    if (!disk.mounted())
        GTEST_SKIP() << "needs root in a mount namespace of its own to mount a small tmpfs";
    // Receipts of 40 lines each, until the disk is full several times over.
    constexpr int kReceipts = 12;
    std::vector<std::string> receipts, texts;
    std::string job;
    for (int k = 1; k <= kReceipts; ++k) {
        std::string text;
        for (int line = 1; line <= 40; ++line)
            text += "receipt " + std::to_string(k) + " line " + std::to_string(line) + " " +
                    std::string(static_cast<std::size_t>((k * line) % 23), '#') + "\n";
        receipts.push_back(text + kCut);
        texts.push_back(text + "[full cut]\n");
        job += receipts.back();
    }
    WriteFileBytes(dir.file("job.bin"), job);
    Printer printer({"--link", dir.file("p"), "--out", dir.file("disk")});
    ASSERT_TRUE(printer.ready()) << printer.stderrText();
    const auto r = Cli({"send", printer.value("link"), "--file", dir.file("job.bin")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto jobs = printer.receipts(kReceipts);
    ASSERT_EQ(jobs.size(), static_cast<std::size_t>(kReceipts)) << printer.stdoutText();

    // Every file a job line does not complain about is there whole.
    int complaints = 0;
    for (int k = 0; k < kReceipts; ++k) {
        const std::string& line = jobs[k];
        SCOPED_TRACE(line);
        const std::string stem = Stem(PathOf(line));
        complaints += line.find("No space left on device") != std::string::npos;
        if (PathOf(line).ends_with(".png")) {
            const QImage picture(QString::fromStdString(PathOf(line)));
            EXPECT_EQ(picture.width(), 576);
        } else {
            EXPECT_NE(line.find("cannot write " + stem + ".png: No space left on device"),
                      std::string::npos);
        }
        if (line.find("cannot keep the bytes") == std::string::npos) {
            EXPECT_EQ(ReadFileBytes(stem + ".bin"), receipts[k]);
        }
        if (line.find("cannot write " + stem + ".txt") == std::string::npos) {
            EXPECT_EQ(ReadFileBytes(stem + ".txt"), texts[k]);
        }
    }
    EXPECT_GT(complaints, 0) << "the disk never filled up";
    EXPECT_FALSE(HasPartFiles(dir.file("disk")));
    EXPECT_EQ(printer.stop(), 0) << printer.stderrText();
}
