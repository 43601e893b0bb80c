// The printer's state, read back by the driver, as the person who printed meets it: a queue
// that setwell-cli installs on portwise-printer's print port, lp through a private cupsd, the
// socket backend carrying the printer's answers to the filter. Paper end and cover open are
// the printer's own (SIGUSR1, SIGUSR2); what lpstat says, when the job completes and what the
// printer printed are checked at each step.

#include "StatusTestKit.h"
#include "TestReceipt.h"
#include "VirtualPrinter.h"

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
    // (cupsd may write the line after the job's state changed: waited for.)
    EXPECT_TRUE(WaitUntil(kStateMs, [&] {
        return Has(ReadFileBytes(cupsd_.errorLog()),
                   "The printer did not answer: the print could not be confirmed.");
    }));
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
