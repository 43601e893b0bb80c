// The printer's state through CUPS' serial backend (cups-filters' serial): it reads what the
// printer sends on the line and hands it to the filter's back channel, and says so when the
// filter asks (CUPS_SC_CMD_GET_BIDI). The printer is portwise-printer on a pty of its own, paced
// like a 115200 baud line, the queue on serial:/dev/pts/N as setwell-cli installs a serial port.

#include "StatusTestKit.h"

class SerialStatus : public CupsTest {};

TEST_F(SerialStatus, PaperEndBeforeAJobHoldsItUntilThePaperIsBack) {
    SensorPrinter printer("", /*paperEnd=*/true, 115200);
    ASSERT_TRUE(printer.ready()) << printer.log();
    ASSERT_FALSE(printer.ptyPath().empty()) << printer.log();
    const std::string queue =
        Install("serial:" + printer.ptyPath(), {"--serial", "115200,n,8,1,none"});
    ASSERT_TRUE(Has(RunCommand({"lpstat", "-v", queue}).out, "serial:" + printer.ptyPath()));
    TempDir dir;
    constexpr int kLines = 300; // about 15 KB: more than the window the driver keeps unconfirmed
    WriteFileBytes(dir.file("receipt.txt"), NumberedText(kLines));

    // Paper end before the job: the job stays processing with the reason shown, nothing prints.
    const std::string id = Submit(queue, dir.file("receipt.txt"));
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Has(Alerts(queue), "media-empty-error"); }))
        << PrinterState(queue) << ReadFileBytes(cupsd_.errorLog());
    EXPECT_TRUE(Has(PrinterState(queue), "The printer is out of paper: load a new roll."))
        << PrinterState(queue);
    EXPECT_TRUE(Pending(queue, id));
    EXPECT_EQ(Count(printer.allText(), "Line 1 of"), 0);
    // The backend said it carries the printer's answers.
    EXPECT_TRUE(Has(ReadFileBytes(cupsd_.errorLog()), "the backend carries the printer"))
        << ReadFileBytes(cupsd_.errorLog());

    // Paper back: the job completes once printed, the reason cleared, every line once.
    printer.togglePaper();
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Completed(queue, id); })) << PrinterState(queue);
    EXPECT_FALSE(Has(Alerts(queue), "media-empty-error")) << PrinterState(queue);
    EXPECT_FALSE(Has(Alerts(queue), StatusMark())) << PrinterState(queue);
    EXPECT_TRUE(WaitUntil(kStateMs, [&] {
        return Count(printer.allText(), "Line " + std::to_string(kLines) + " of") == 1;
    })) << printer.log();
    const std::string printed = printer.allText();
    for (int i = 1; i <= kLines; ++i)
        ASSERT_EQ(Count(printed, "Line " + std::to_string(i) + " of"), 1) << i;
}
