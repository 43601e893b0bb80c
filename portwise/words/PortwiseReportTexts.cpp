// The texts of the soak report and of a cycle run's progress (declared in PortwiseTexts.h).

#include "PortwiseTexts.h"

#include <QCoreApplication>

namespace PortwiseTexts {

namespace {
// This uses the same context as the other text files, so these report texts live in the same
// translation file.
QString tr(const char* text) {
    return QCoreApplication::translate("PortwiseTexts", text);
}
QString Percent(double value) {
    return QString::number(value, 'f', value == static_cast<long>(value) ? 0 : 1);
}
} // namespace

QString ReportTitle() {
    return tr("Soak report");
}
// PASS and FAIL are what QA sheets and CI systems say in every language.
QString ReportPass() {
    return QStringLiteral("PASS");
}
QString ReportFail() {
    return QStringLiteral("FAIL");
}
QString ReportRunning() {
    return tr("running");
}
QString ReportDone() {
    return tr("done");
}
QString ReportStoppedByUser() {
    return tr("stopped by the user");
}
QString ReportStoppedByFailure() {
    return tr("stopped by a failure");
}
QString ReportNothingSent() {
    return tr("nothing sent");
}
QString ReportAllReached(long cycles) {
    return tr("reached in every cycle (%1)").arg(cycles);
}
// The percent and the ratio both go through Percent and fill %3 and %4 in one call. For example,
// (19, 20, 95, 90) gives "reached in 19 of 20 cycles (95 %), at least 90 %". ReportBelowRatio
// takes the same numbers and ends with "below" instead.
QString ReportRatioMet(long reached, long cycles, double percent, double ratioPercent) {
    return tr("reached in %1 of %2 cycles (%3 %), at least %4 %")
        .arg(reached)
        .arg(cycles)
        .arg(Percent(percent), Percent(ratioPercent));
}
QString ReportFailedIn(long failed, long cycles) {
    return tr("failed in %1 of %2 cycles").arg(failed).arg(cycles);
}
QString ReportBelowRatio(long reached, long cycles, double percent, double ratioPercent) {
    return tr("reached in %1 of %2 cycles (%3 %), below %4 %")
        .arg(reached)
        .arg(cycles)
        .arg(Percent(percent), Percent(ratioPercent));
}
QString ReportNeverTried() {
    return tr("not tried in any cycle");
}
// The "what" argument is inserted as given and fills %3 after the two counts.
QString ReportPrinterReported(long reached, long cycles, const QString& what) {
    return tr("reached in %1 of %2 cycles, but the printer reported %3 at the end: not printed")
        .arg(reached)
        .arg(cycles)
        .arg(what);
}
// The six placeholders are filled in order. The "when" argument is text that is already formatted,
// and "times" is a count of status answers; both are inserted as given.
QString ReportPrinterReportedDuringRun(long reached, long cycles, const QString& what, long cycle,
                                       const QString& when, long times) {
    return tr("reached in %1 of %2 cycles, but the printer reported %3 after cycle %4 (%5; "
              "%6 of its status answers during the run): what was sent then may not have printed")
        .arg(reached)
        .arg(cycles)
        .arg(what)
        .arg(cycle)
        .arg(when)
        .arg(times);
}
QString ReportAllPassed(int targets) {
    return tr("all %1 targets passed").arg(targets);
}
// The failed count is a long while the target count is an int. Each is printed as its plain
// number.
QString ReportTargetsFailed(long failed, int targets) {
    return tr("%1 of %2 targets failed").arg(failed).arg(targets);
}
QString ReportRunStoppedByFailure(long cycles) {
    return tr("the run was stopped by a failure in cycle %1").arg(cycles);
}
QString ReportRunStoppedEarly(long done, long asked) {
    return tr("the run was stopped after %1 of %2 cycles").arg(done).arg(asked);
}
QString ReportNoCycle() {
    return tr("no cycle was done");
}
QString ReportInvalidHex() {
    return tr("nothing was sent: the HEX text is not valid");
}
QString ReportOpenFailed(const QString& reason) {
    return tr("the port did not open: %1").arg(reason);
}
QString ReportWebServerAnswered(long status) {
    return tr("the printer's web server answered %1").arg(status);
}
QString ReportWebServerSilent(const QString& reason) {
    return tr("the printer's web server did not answer: %1").arg(reason);
}
QString ReportPrintPortRefused(const QString& port) {
    return tr("the print port %1 refused or did not answer").arg(port);
}
// qint64 keeps the byte counts exact for very large amounts of data.
QString ReportWriteIncomplete(qint64 written, qint64 expected) {
    return tr("%1 of %2 bytes were written").arg(written).arg(expected);
}
QString ReportNoAnswer() {
    return tr("no answer");
}
QString ReportNotAsked() {
    return tr("not asked");
}
QString ReportFirmware(const QString& version) {
    return tr("firmware %1").arg(version);
}
QString ReportMaker(const QString& maker) {
    return tr("maker %1").arg(maker);
}
QString ReportSerialNumber(const QString& serial) {
    return tr("serial number %1").arg(serial);
}
// The cycle number fills %1. Then the time and reason fill %2 and %3 together in one call.
QString ReportFailureAt(long cycle, const QString& time, const QString& reason) {
    return tr("cycle %1, %2: %3").arg(cycle).arg(time, reason);
}
QString ReportSerialRun() {
    return tr("serial ports");
}
QString ReportNetworkRun(int port) {
    return tr("network printers, print port %1").arg(port);
}
QString ReportOnceRun() {
    return tr("once");
}
QString ReportRepeatRun(int intervalMs) {
    return tr("repeat, %1 ms after each cycle").arg(intervalMs);
}
// When asked is zero or below, only the done count is shown. For example, ReportCycles(7, 0) gives
// "7" and ReportCycles(7, 10) gives "7 of 10".
QString ReportCycles(long done, long asked) {
    return asked > 0 ? tr("%1 of %2").arg(done).arg(asked) : QString::number(done);
}
// The digest is printed exactly as passed, with "..." after it.
QString ReportTextSent(qint64 bytes, const QString& digest) {
    return tr("%1 bytes, SHA-256 %2...").arg(bytes).arg(digest);
}
// Only the options that are on are listed, joined with ", ". For example, hex and chinese give
// "HEX text, Chinese mode". With none on, the result is an empty string.
QString ReportOptions(bool hex, bool newLine, bool chinese) {
    QStringList items;
    if (hex)
        items << tr("HEX text");
    if (newLine)
        items << tr("new line");
    if (chinese)
        items << tr("Chinese mode");
    return items.join(QStringLiteral(", "));
}
// The percent goes through Percent, so 90.0 prints as "90" and 92.55 as one decimal.
QString ReportPassRatio(double percent) {
    return tr("pass: reached in at least %1 % of the cycles").arg(Percent(percent));
}

QString ReportLabelTargets() {
    return tr("Targets");
}
QString ReportLabelProgram() {
    return tr("Program");
}
QString ReportLabelStarted() {
    return tr("Started");
}
QString ReportLabelEnded() {
    return tr("Ended");
}
QString ReportLabelDuration() {
    return tr("Duration");
}
QString ReportLabelText() {
    return tr("Data");
}
QString ReportLabelMode() {
    return tr("Mode");
}
QString ReportLabelCycles() {
    return tr("Cycles");
}
QString ReportLabelVerdict() {
    return tr("Verdict");
}
QString ReportLabelTarget() {
    return tr("Target");
}
QString ReportLabelIdentity() {
    return tr("Identity");
}
QString ReportLabelReached() {
    return tr("Reached");
}
QString ReportLabelFailed() {
    return tr("Failed");
}
QString ReportLabelBytes() {
    return tr("Bytes");
}
QString ReportLabelWriteTime() {
    return tr("Write time");
}
QString ReportLabelRate() {
    return tr("Bytes/s");
}
QString ReportLabelFirstFailure() {
    return tr("First failure");
}
QString ReportLabelLastFailure() {
    return tr("Last failure");
}
QString ReportLabelLongestStreak() {
    return tr("Longest failure streak");
}
QString ReportLabelEndStatus() {
    return tr("Status at the end");
}
QString ReportLabelTimeline() {
    return tr("Timeline");
}
// The legend names four bar colours and gives the number of cycles per bar.
QString ReportTimelineLegend(long cyclesPerBar) {
    return tr("Timeline, %1 cycles per bar: green reached, red failed, amber both, grey skipped.")
        .arg(cyclesPerBar);
}
// Below one second the value is shown in milliseconds with two decimals, otherwise in seconds with
// three. For example, 0.0123 gives "12.30 ms" and 2.5 gives "2.500 s". Zero or a negative value
// also takes the milliseconds branch.
QString ReportDuration(double seconds) {
    if (seconds < 1)
        return tr("%1 ms").arg(QString::number(seconds * 1000, 'f', 2));
    return tr("%1 s").arg(QString::number(seconds, 'f', 3));
}
QString ReportLabelPassRule() {
    return tr("Pass rule");
}

QString Identify() {
    return tr("Identify");
}
QString IdentifyToolTip() {
    return tr("Ask every printer its identity before the run and its status after it, for the "
              "report");
}
QString Report() {
    return tr("Report...");
}
QString ReportToolTip() {
    return tr("Save the soak report of the current or last run (HTML, JSON, CSV, JUnit XML)");
}
QString ChooseReportFolder() {
    return tr("Folder for the soak report");
}
// The four file names are part of the translated sentence, so a translation must keep them as they
// are.
QString ReportSaved(const QString& folder) {
    return tr("The soak report was saved in %1 (report.html, report.json, report.csv, "
              "junit.xml).")
        .arg(folder);
}
QString ReportNotSaved(const QString& folder, const QString& reason) {
    return tr("The soak report could not be saved in %1: %2").arg(folder, reason);
}
// This builds the base progress line. The two functions below take this line as their progress
// argument and add to it. For example, the line becomes "Cycle 5: 4 reached, 1 failed so far; last
// failure <time>: <reason>".
QString CycleProgress(long cycle, long reached, long failed) {
    return tr("Cycle %1: %2 reached, %3 failed so far").arg(cycle).arg(reached).arg(failed);
}
QString CycleProgressLastFailure(const QString& progress, const QString& time,
                                 const QString& failure) {
    // The progress, time and failure fill %1 to %3 in a single arg call.
    return tr("%1; last failure %2: %3").arg(progress, time, failure);
}
// This adds " (run ended)" after whatever progress line it is given.
QString CycleProgressEnded(const QString& progress) {
    return tr("%1 (run ended)").arg(progress);
}

} // namespace PortwiseTexts
