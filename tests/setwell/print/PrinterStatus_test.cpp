// The printer's state, read back by the driver, as the person who printed meets it: a queue
// that setwell-cli installs on portwise-printer's print port, lp through a private cupsd, the
// socket backend carrying the printer's answers to the filter. Paper end and cover open are
// the printer's own (SIGUSR1, SIGUSR2); what lpstat says, when the job completes and what the
// printer printed are checked at each step.

#include "CupsFixture.h"
#include "DriverTestKit.h"
#include "TcpPeer.h"
#include "TestReceipt.h"
#include "VirtualPrinter.h"

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <thread>

namespace {

constexpr int kStateMs = 30000; // a state cupsd reports, on a loaded machine

// portwise-printer on a loopback print port with its sensors in the test's hands, reading no
// faster than pace baud (0: at once).
class SensorPrinter {
public:
    SensorPrinter(const std::string& address, bool paperEnd, int pace = 0) : address_(address) {
        std::vector<std::string> argv = {
            PORTWISE_PRINTER, "--tcp", address,       "--web-port", "0",
            "--flush-after",  "0",     "--no-render", "--out",      dir_.file("out")};
        if (paperEnd)
            argv.push_back("--paper-end");
        if (pace > 0) {
            argv.push_back("--pace");
            argv.push_back(std::to_string(pace));
        }
        proc_ = std::make_unique<ChildProcess>(argv, dir_.file("log"), dir_.file("err"));
    }
    bool ready() const {
        return WaitUntil(kDeadlineMs, [&] { return Has(log(), "ready\n"); });
    }
    std::string uri() const { return "socket://" + address_ + ":9100/?snmp=false"; }
    void togglePaper() const { kill(proc_->pid(), SIGUSR1); }
    void toggleCover() const { kill(proc_->pid(), SIGUSR2); }
    void toggleNearEnd() const { kill(proc_->pid(), SIGRTMIN); }
    std::string log() const { return ReadFileBytes(dir_.file("log")); }
    // Every byte the printer has taken off the line in finished jobs, in order.
    std::string allBytes() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.file("out").c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n.size() > 4 && n.compare(n.size() - 4, 4, ".bin") == 0)
                    names.push_back(n);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        std::string all;
        for (const auto& n : names)
            all += ReadFileBytes(dir_.file("out") + "/" + n);
        return all;
    }
    // The text of every receipt printed so far, in order.
    std::string allText() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.file("out").c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0)
                    names.push_back(n);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        std::string all;
        for (const auto& n : names)
            all += ReadFileBytes(dir_.file("out") + "/" + n);
        return all;
    }

private:
    TempDir dir_;
    std::string address_;
    std::unique_ptr<ChildProcess> proc_;
};

std::string Install(const std::string& uri) {
    const CommandResult r =
        RunCommand({SETWELL_CLI, "install", "--series", "80", "--port", uri}, 120000);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return "80mm_Series_Printer";
}

// Submits a file (from a desktop in the language of lang, when given); the job's id.
std::string Submit(const std::string& queue, const std::string& file,
                   const std::vector<std::string>& options = {}, const std::string& lang = "") {
    std::vector<std::string> argv = {"env", "LANG=" + (lang.empty() ? "C" : lang), "lp", "-d",
                                     queue};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(file);
    const CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // "request id is Q-7 (1 file(s))", or in the desktop's language.
    const auto at = r.out.find(queue + "-");
    if (at == std::string::npos)
        return "";
    auto end = at + queue.size() + 1;
    while (end < r.out.size() && std::isdigit(static_cast<unsigned char>(r.out[end])))
        ++end;
    return r.out.substr(at, end - at);
}

bool Listed(const std::string& which, const std::string& queue, const std::string& id) {
    return Has(RunCommand({"lpstat", "-W", which, "-o", queue}).out, id + " ");
}
bool Completed(const std::string& queue, const std::string& id) {
    return Listed("completed", queue, id);
}
bool Pending(const std::string& queue, const std::string& id) {
    return Listed("not-completed", queue, id);
}

// What lpstat says of the queue: its state, message and "Alerts:" (printer-state-reasons).
std::string PrinterState(const std::string& queue) {
    return RunCommand({"lpstat", "-l", "-p", queue}).out;
}
std::string Alerts(const std::string& queue) {
    const std::string state = PrinterState(queue);
    const auto at = state.find("Alerts:");
    return at == std::string::npos ? "" : state.substr(at, state.find('\n', at) - at);
}

// The id's number: "Q-7" is 7.
int JobNumber(const std::string& id) {
    return std::atoi(id.substr(id.rfind('-') + 1).c_str());
}

// The printer-state-reason the driver leaves for a print it could not confirm.
const char* StatusMark() {
    return "com.setwell.print-unconfirmed-report";
}

// A plain TCP sink on the print port: it takes every byte and says nothing, as a printer on a
// one-way link or without status does.
class SilentPrinter {
public:
    explicit SilentPrinter(const std::string& address)
        : address_(address), sink_(address, 9100), reader_([this] { Read(); }) {}
    ~SilentPrinter() {
        stop_ = true;
        reader_.join();
    }
    bool ok() const { return sink_.ok(); }
    std::string uri() const { return "socket://" + address_ + ":9100/?snmp=false"; }
    std::string taken() const {
        std::lock_guard lock(mutex_);
        return taken_;
    }

private:
    // One connection after the other (a job each), until the test ends.
    void Read() {
        while (!stop_) {
            if (!sink_.accept(200))
                continue;
            while (!stop_) {
                const std::string got = sink_.read(65536, 200);
                std::lock_guard lock(mutex_);
                taken_ += got;
                if (got.empty() && sink_.seesEof(0))
                    break;
            }
            sink_.closeConnection();
        }
    }
    std::string address_;
    TcpPeer sink_;
    mutable std::mutex mutex_;
    std::string taken_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// A receipt of numbered lines, each to be found exactly once on the paper.
std::string NumberedText(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += "Line " + std::to_string(i) + " of the receipt, item and price 1,00\n";
    return text;
}

// Rows of picture (GS v 0 bands) in the driver's bytes as the printer parses them, with the
// status questions between commands.
int PictureRows(const std::string& bytes, std::string* fault) {
    auto u8 = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
    int rows = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::string head = bytes.substr(at, 2);
        std::size_t size = 0;
        if (head == "\x1b@" || head == "\x1c.")
            size = 2;
        else if (head == "\x1bJ" || head == "\x1bt" || head == "\x1dr" || head == "\x10\x04")
            size = 3;
        else if (head == "\x1dL" || head == "\x1dV")
            size = 4;
        else if (head == "\x1dv" && at + 8 <= bytes.size()) {
            const int width = u8(at + 4) | u8(at + 5) << 8, height = u8(at + 6) | u8(at + 7) << 8;
            rows += height;
            size = 8 + static_cast<std::size_t>(width) * height;
        } else {
            *fault = "unknown bytes at " + std::to_string(at);
            return rows;
        }
        at += size;
    }
    return rows;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}

} // namespace

class PrinterStatus : public CupsTest {};

TEST_F(PrinterStatus, PaperEndAndCoverOpenKeepTheJobAndSayWhy) {
    SensorPrinter printer("127.0.79.1", /*paperEnd=*/true);
    ASSERT_TRUE(printer.ready()) << printer.log();
    const std::string queue = Install(printer.uri());
    TempDir dir;

    // Paper end before the job: the job stays, the queue says why, nothing is printed.
    WriteFileBytes(dir.file("short.txt"), NumberedText(3));
    const std::string first = Submit(queue, dir.file("short.txt"));
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Has(Alerts(queue), "media-empty-error"); }))
        << PrinterState(queue);
    EXPECT_TRUE(Has(PrinterState(queue), "The printer is out of paper: load a new roll."))
        << PrinterState(queue);
    EXPECT_TRUE(Pending(queue, first));
    EXPECT_EQ(Count(printer.allText(), "Line 1 of"), 0);
    // Paper back: printed once, the job complete, the reason gone.
    printer.togglePaper();
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Completed(queue, first); }))
        << PrinterState(queue);
    EXPECT_FALSE(Has(Alerts(queue), "media-empty-error")) << PrinterState(queue);
    EXPECT_EQ(Count(printer.allText(), "Line 1 of"), 1) << printer.allText();

    // Cover open before a job from a Chinese desktop: said as such, in Chinese, then printed
    // once it is closed.
    printer.toggleCover();
    const std::string second = Submit(queue, dir.file("short.txt"), {}, "zh_CN.UTF-8");
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Has(Alerts(queue), "door-open-error"); }))
        << PrinterState(queue);
    EXPECT_TRUE(Has(PrinterState(queue), "打印机盖已打开：请合上。")) << PrinterState(queue);
    EXPECT_FALSE(Has(Alerts(queue), "media-empty-error")) << PrinterState(queue);
    EXPECT_TRUE(Pending(queue, second));
    printer.toggleCover();
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Completed(queue, second); }))
        << PrinterState(queue);
    EXPECT_FALSE(Has(Alerts(queue), "door-open-error")) << PrinterState(queue);
    EXPECT_EQ(Count(printer.allText(), "Line 3 of"), 2) << printer.allText();
}

TEST_F(PrinterStatus, PaperNearEndIsSaidAndTheReceiptPrints) {
    SensorPrinter printer("127.0.79.8", /*paperEnd=*/false);
    ASSERT_TRUE(printer.ready()) << printer.log();
    const std::string queue = Install(printer.uri());
    printer.toggleNearEnd();
    ASSERT_TRUE(WaitUntil(kStateMs, [&] { return Has(printer.log(), "paper near end"); }));

    // The test receipt prints and is called printed; the queue says the roll is nearly used up.
    CupsPrintSystem system;
    TestReceiptJob job(QString::fromStdString(queue), std::chrono::milliseconds(kStateMs));
    TestReceiptLook look = job.Print(system, QStringLiteral("Near end receipt\n"));
    WaitUntil(kStateMs, [&] {
        look = job.Follow(system);
        return look.Final();
    });
    EXPECT_EQ(look.stage, TestReceiptLook::Stage::Printed) << look.message.toStdString();
    EXPECT_TRUE(Has(Alerts(queue), "media-low-report")) << PrinterState(queue);
    EXPECT_TRUE(Has(ReadFileBytes(cupsd_.errorLog()),
                    "The paper roll is nearly used up: have a new roll ready."));
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Has(printer.allText(), "Near end receipt"); }))
        << printer.log();
    EXPECT_EQ(Count(printer.allText(), "Near end receipt"), 1) << printer.allText();

    // A new roll: the next job clears the reason.
    printer.toggleNearEnd();
    ASSERT_TRUE(WaitUntil(kStateMs, [&] { return Has(printer.log(), "paper present"); }));
    TempDir dir;
    WriteFileBytes(dir.file("short.txt"), NumberedText(3));
    const std::string id = Submit(queue, dir.file("short.txt"));
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Completed(queue, id); })) << PrinterState(queue);
    EXPECT_FALSE(Has(Alerts(queue), "media-low-report")) << PrinterState(queue);
}

TEST_F(PrinterStatus, PaperEndDuringALongJobHoldsItUntilThePaperIsBack) {
    // A printer on a line of 115200 baud: the long receipt takes seconds to go over.
    SensorPrinter printer("127.0.79.2", /*paperEnd=*/false, 115200);
    ASSERT_TRUE(printer.ready()) << printer.log();
    const std::string queue = Install(printer.uri());
    TempDir dir;
    constexpr int kLines = 2000; // about 100 KB
    WriteFileBytes(dir.file("long.txt"), NumberedText(kLines));
    const std::string id = Submit(queue, dir.file("long.txt"));
    ASSERT_TRUE(WaitUntil(kStateMs, [&] { return Has(PrinterState(queue), "now printing"); }))
        << PrinterState(queue);
    printer.togglePaper();
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Has(Alerts(queue), "media-empty-error"); }))
        << PrinterState(queue);
    EXPECT_TRUE(Pending(queue, id));
    printer.togglePaper();
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Completed(queue, id); })) << PrinterState(queue);
    EXPECT_FALSE(Has(Alerts(queue), "media-empty-error")) << PrinterState(queue);
    // Every line on the paper exactly once.
    const std::string printed = printer.allText();
    for (int i = 1; i <= kLines; ++i)
        ASSERT_EQ(Count(printed, "Line " + std::to_string(i) + " of"), 1) << i;
}

TEST_F(PrinterStatus, CancelWhileOfflineEndsTheJobAndTheQueueGoesOn) {
    SensorPrinter printer("127.0.79.3", /*paperEnd=*/false);
    ASSERT_TRUE(printer.ready()) << printer.log();
    const std::string queue = Install(printer.uri());
    TempDir dir;
    constexpr int kLines = 4000; // about 200 KB
    WriteFileBytes(dir.file("long.txt"), NumberedText(kLines));
    printer.togglePaper();
    const std::string cancelled = Submit(queue, dir.file("long.txt"));
    ASSERT_TRUE(WaitUntil(kStateMs, [&] { return Has(Alerts(queue), "media-empty-error"); }))
        << PrinterState(queue);
    ASSERT_EQ(RunCommand({"cancel", cancelled}).exitCode, 0);
    // Within seconds, with the printer still out of paper.
    EXPECT_TRUE(WaitUntil(10000, [&] { return !Pending(queue, cancelled); }))
        << PrinterState(queue);

    WriteFileBytes(dir.file("next.txt"), "The next receipt\n");
    const std::string next = Submit(queue, dir.file("next.txt"));
    printer.togglePaper();
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Completed(queue, next); })) << PrinterState(queue);
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Has(printer.allText(), "The next receipt"); }))
        << printer.log();
    // Of the cancelled receipt no more than the printer had taken in: a few KB, not the job.
    const std::string printed = printer.allText();
    EXPECT_LT(Count(printed, " of the receipt"), kLines / 10) << printer.log();
}

TEST_F(PrinterStatus, APrinterThatNeverAnswersEndsTheJobUnconfirmed) {
    SilentPrinter sink("127.0.79.4");
    ASSERT_TRUE(sink.ok());
    const std::string queue = Install(sink.uri());
    TempDir dir;
    WriteFileBytes(dir.file("short.txt"), NumberedText(3));
    const std::string id = Submit(queue, dir.file("short.txt"));
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Completed(queue, id); })) << PrinterState(queue);
    EXPECT_TRUE(Has(sink.taken(), "Line 3 of")) << sink.taken().size();
    // The job's last message (the queue's own is reset once it is idle).
    EXPECT_TRUE(Has(ReadFileBytes(cupsd_.errorLog()),
                    "The printer did not answer: the print could not be confirmed."));
    // The mark a program reads: on the queue until the next job, and kept by the job.
    EXPECT_TRUE(Has(Alerts(queue), StatusMark())) << PrinterState(queue);
    const auto status = CupsPrintSystem().JobStatusOf(JobNumber(id));
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->printerReasons.contains(QString::fromLatin1(StatusMark())))
        << status->printerReasons.join(u',').toStdString();
}

TEST_F(PrinterStatus, ATestReceiptThePrinterNeverConfirmedIsNotCalledPrinted) {
    SilentPrinter sink("127.0.79.6");
    ASSERT_TRUE(sink.ok());
    const QString queue = QString::fromStdString(Install(sink.uri()));
    CupsPrintSystem system;
    TestReceiptJob job(queue, std::chrono::milliseconds(kStateMs));
    TestReceiptLook look = job.Print(system, QStringLiteral("Test receipt\n"));
    ASSERT_FALSE(look.Final()) << look.message.toStdString();
    WaitUntil(kStateMs, [&] {
        look = job.Follow(system);
        return look.Final();
    });
    EXPECT_EQ(look.stage, TestReceiptLook::Stage::NotPrinted) << look.message.toStdString();
    EXPECT_TRUE(look.message.contains(QStringLiteral("did not confirm")))
        << look.message.toStdString();
    EXPECT_TRUE(Has(sink.taken(), "Test receipt")) << sink.taken().size();

    // The next job, to a printer that answers, clears the mark the last one left.
    SensorPrinter printer("127.0.79.7", /*paperEnd=*/false);
    ASSERT_TRUE(printer.ready()) << printer.log();
    ASSERT_EQ(RunCommand({"lpadmin", "-p", queue.toStdString(), "-v", printer.uri()}).exitCode, 0);
    TestReceiptJob next(queue, std::chrono::milliseconds(kStateMs));
    look = next.Print(system, QStringLiteral("Test receipt\n"));
    WaitUntil(kStateMs, [&] {
        look = next.Follow(system);
        return look.Final();
    });
    EXPECT_EQ(look.stage, TestReceiptLook::Stage::Printed) << look.message.toStdString();
    EXPECT_FALSE(Has(Alerts(queue.toStdString()), StatusMark()))
        << PrinterState(queue.toStdString());
}

TEST_F(PrinterStatus, AnswersToStatusSequencesInsidePicturesDoNotMisleadTheDriver) {
    // Every row of the picture holds DLE EOT 1, 2 and 4 (10 04 01, 10 04 02, 10 04 04): the
    // printer answers each of them, with its paper end in the middle of the job.
    SensorPrinter printer("127.0.79.5", /*paperEnd=*/false, 115200);
    ASSERT_TRUE(printer.ready()) << printer.log();
    const std::string queue = Install(printer.uri());
    TempDir dir;
    constexpr unsigned kRows = 3000; // about 220 KB: some 19 s on the line
    PageSpec page;
    page.height = kRows;
    page.fill = [](unsigned, uint8_t* line) {
        const uint8_t pattern[] = {0x10, 0x04, 0x01, 0x10, 0x04, 0x02, 0x10, 0x04, 0x04};
        for (unsigned i = 0; i < 72; ++i)
            line[i] = pattern[i % sizeof pattern];
    };
    WriteRaster(dir.file("picture.ras"), {page});
    // Every printer-state-reason the queue shows while the job prints.
    std::atomic<bool> watching{true};
    std::string seen;
    std::thread watcher([&] {
        while (watching)
            seen += Alerts(queue) + "\n";
    });
    const std::string id = Submit(queue, dir.file("picture.ras"));
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Has(PrinterState(queue), "now printing"); }))
        << PrinterState(queue);
    // Out of paper and back, three times: each time the picture's answers are on the way.
    for (int round = 0; round < 3; ++round) {
        printer.togglePaper();
        EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Has(Alerts(queue), "media-empty-error"); }))
            << round << PrinterState(queue);
        EXPECT_TRUE(Pending(queue, id)) << round;
        printer.togglePaper();
        EXPECT_TRUE(WaitUntil(kStateMs, [&] { return !Has(Alerts(queue), "media-empty-error"); }))
            << round << PrinterState(queue);
    }
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Completed(queue, id); })) << PrinterState(queue);
    watching = false;
    watcher.join();
    // An answer taken for another question's would have shown an error (any offline answer read
    // as DLE EOT 3's has an error bit) or the paper low.
    EXPECT_TRUE(Has(seen, "media-empty-error"));
    EXPECT_FALSE(Has(seen, "other-error"));
    EXPECT_FALSE(Has(seen, "media-low-report"));
    std::string fault;
    EXPECT_EQ(PictureRows(printer.allBytes(), &fault), static_cast<int>(kRows));
    EXPECT_EQ(fault, "");
}
