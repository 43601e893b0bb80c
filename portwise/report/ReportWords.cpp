/*
 * Turns judged soak records into report wording. Judge pairs the verdict from JudgeTarget or
 * JudgeRun with a sentence from PortwiseTexts, chosen by the verdict's reason. The other helpers
 * give fixed codes, failure, identity and status texts, wall-clock times and rates. Every function
 * here is stateless. Wording comes from PortwiseTexts and status-byte meanings from StatusQueries,
 * so the switches here only choose which text to use and which numbers fill it.
 */
#include "ReportWords.h"

#include "PortwiseTexts.h"
#include "StatusQueries.h"

#include <QDateTime>

namespace T = PortwiseTexts;

namespace {
// What keeps the printer from printing, as its status said it.
QString ProblemWords(const PrinterStatus& status) {
    // Each problem flag that is set adds its own phrase, in the order paper end, cover open,
    // error. With no flag set the result is an empty string.
    const PrinterProblems p = ProblemsOf(status);
    QStringList said;
    if (p.paperEnd)
        said << T::StatusPaperEnd();
    if (p.coverOpen)
        said << T::StatusCoverOpen();
    if (p.error)
        said << T::StatusErrorOccurred();
    return said.join(T::StatusSeparator());
}

double Percent(long part, long whole) {
    // A whole of 0 gives 0 instead of dividing by zero; 9 of 10 gives 90.0.
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0;
}
} // namespace

TargetJudgement Judge(const SoakTarget& t, double passRatio) {
    TargetJudgement j;
    j.verdict = JudgeTarget(t, passRatio);
    // The setting is a share and the texts show percent: a pass ratio of 0.9 shows as 90.
    const double ratio = passRatio * 100;
    switch (j.verdict.reason) {
    case TargetVerdictReason::AllReached:
        j.reason = T::ReportAllReached(t.cycles);
        break;
    case TargetVerdictReason::RatioMet:
        j.reason = T::ReportRatioMet(t.reached, t.cycles, Percent(t.reached, t.cycles), ratio);
        break;
    case TargetVerdictReason::Failed:
        j.reason = T::ReportFailedIn(t.failed, t.cycles);
        break;
    case TargetVerdictReason::BelowRatio:
        j.reason = T::ReportBelowRatio(t.reached, t.cycles, Percent(t.reached, t.cycles), ratio);
        break;
    case TargetVerdictReason::NeverTried:
        j.reason = T::ReportNeverTried();
        break;
    case TargetVerdictReason::PrinterProblem:
        // This case dereferences endStatus, so it needs the target's end status to be set.
        j.reason = T::ReportPrinterReported(t.reached, t.cycles, ProblemWords(*t.endStatus));
        break;
    case TargetVerdictReason::PrinterProblemDuringRun:
        // This case needs firstProblem to be set. The text gives the first problem's cycle and
        // local time and carries problemAnswers.
        j.reason = T::ReportPrinterReportedDuringRun(
            t.reached, t.cycles, ProblemWords(t.firstProblem->status), t.firstProblem->cycle,
            LocalTime(t.firstProblem->time), t.problemAnswers);
        break;
    }
    return j;
}

RunJudgement Judge(const SoakReport& report, double passRatio) {
    RunJudgement j;
    j.verdict = JudgeRun(report, passRatio);
    const int targets = static_cast<int>(report.targets.size());
    switch (j.verdict.reason) {
    case RunVerdictReason::AllPassed:
        j.reason = T::ReportAllPassed(targets);
        break;
    case RunVerdictReason::TargetsFailed:
        // The verdict's count goes in as the number of failed targets, with the total number of
        // targets beside it, e.g. 2 of 5.
        j.reason = T::ReportTargetsFailed(j.verdict.count, targets);
        break;
    case RunVerdictReason::StoppedByFailure:
        j.reason = T::ReportRunStoppedByFailure(report.run.cyclesDone);
        break;
    case RunVerdictReason::StoppedEarly:
        j.reason = T::ReportRunStoppedEarly(report.run.cyclesDone, report.run.cyclesAsked);
        break;
    case RunVerdictReason::NoCycle:
        j.reason = T::ReportNoCycle();
        break;
    case RunVerdictReason::NothingSent:
        j.reason = T::ReportInvalidHex();
        break;
    }
    return j;
}

QString VerdictWord(bool pass) {
    return pass ? T::ReportPass() : T::ReportFail();
}

// NothingSent, and any value that none of the cases names, falls through the switch to the
// nothing-sent text, so the function always returns a word.
QString RunEndWord(RunEnd end) {
    switch (end) {
    case RunEnd::Running:
        return T::ReportRunning();
    case RunEnd::Done:
        return T::ReportDone();
    case RunEnd::Stopped:
        return T::ReportStoppedByUser();
    case RunEnd::Failure:
        return T::ReportStoppedByFailure();
    case RunEnd::NothingSent:
        break;
    }
    return T::ReportNothingSent();
}

// These are fixed English codes, unlike RunEndWord's translated words. As there, NothingSent and
// any unnamed value end as "nothing-sent".
const char* RunEndCode(RunEnd end) {
    switch (end) {
    case RunEnd::Running:
        return "running";
    case RunEnd::Done:
        return "done";
    case RunEnd::Stopped:
        return "stopped";
    case RunEnd::Failure:
        return "failure";
    case RunEnd::NothingSent:
        break;
    }
    return "nothing-sent";
}

// WriteFailed and any unnamed kind give "write-failed".
const char* FailureKindCode(TargetFailureKind kind) {
    switch (kind) {
    case TargetFailureKind::OpenFailed:
        return "open-failed";
    case TargetFailureKind::WebProbeFailed:
        return "web-probe-failed";
    case TargetFailureKind::ConnectFailed:
        return "connect-failed";
    case TargetFailureKind::WriteFailed:
        break;
    }
    return "write-failed";
}

QString FailureText(const TargetFailure& f) {
    // The detail is taken as text in the locale's 8-bit encoding.
    const QString detail = QString::fromLocal8Bit(f.detail.c_str());
    switch (f.kind) {
    case TargetFailureKind::OpenFailed:
        return T::ReportOpenFailed(detail);
    case TargetFailureKind::WebProbeFailed:
        // A nonzero HTTP status means the web server answered with that status. A status of 0
        // means it did not answer, so the detail says why.
        return f.httpStatus != 0 ? T::ReportWebServerAnswered(f.httpStatus)
                                 : T::ReportWebServerSilent(detail);
    case TargetFailureKind::ConnectFailed:
        return T::ReportPrintPortRefused(detail);
    case TargetFailureKind::WriteFailed:
        break;
    }
    // A write failure reports bytes written against bytes expected, e.g. 512 of 2048.
    return T::ReportWriteIncomplete(static_cast<qint64>(f.bytes), static_cast<qint64>(f.expected));
}

QString FailureLine(const SoakFailure& f) {
    return T::ReportFailureAt(f.cycle, LocalTime(f.time), FailureText(f.failure));
}

QString IdentityText(const std::optional<PrinterIdentity>& identity) {
    // There are three outcomes: never asked (no value), asked without an answer, or the fields
    // that were answered.
    if (!identity)
        return T::ReportNotAsked();
    if (!identity->answered)
        return T::ReportNoAnswer();
    QStringList parts;
    // Identity fields are read as Latin-1.
    const auto q = [](const std::string& s) { return QString::fromLatin1(s.c_str()); };
    // Empty fields are left out. If every field is empty, the result is an empty string.
    if (!identity->model.empty())
        parts << q(identity->model);
    if (!identity->firmware.empty())
        parts << T::ReportFirmware(q(identity->firmware));
    if (!identity->maker.empty())
        parts << T::ReportMaker(q(identity->maker));
    if (!identity->serial.empty())
        parts << T::ReportSerialNumber(q(identity->serial));
    return parts.join(QStringLiteral(", "));
}

QStringList StatusLines(const std::optional<PrinterStatus>& status) {
    if (!status)
        return {T::ReportNotAsked()};
    if (!status->Answered())
        return {T::ReportNoAnswer()};
    QStringList lines;
    // Status bytes are stored at 0 to 3 and numbered 1 to 4 for DescribeStatusByte. A byte with no
    // value adds no line, so an answered status may give fewer than four lines.
    for (int n = 1; n <= 4; ++n)
        if (const auto& byte = status->bytes[static_cast<std::size_t>(n - 1)])
            lines << DescribeStatusByte(n, *byte);
    return lines;
}

QString LocalTime(WallClock::time_point t) {
    // Millisecond precision; the time is shown in the machine's local zone.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count())
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString IsoTime(WallClock::time_point t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch());
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms.count());
    // Say the offset, even when it is 0 ("Z").
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

double Seconds(std::chrono::nanoseconds d) {
    return std::chrono::duration<double>(d).count();
}

double BytesPerSecond(const SoakTarget& t) {
    const double s = Seconds(t.writeTime);
    // 4096 bytes written in 2 s give 2048. A write time of zero gives -1, the "nothing was timed"
    // value.
    return s > 0 ? static_cast<double>(t.bytes) / s : -1;
}
