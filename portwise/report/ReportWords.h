#pragma once
// The words of a soak report in the user's language: verdicts and their reasons, how a run
// ended, why a target failed, what a printer said it is and how it was, and times.

#include "SoakRecord.h"

#include <QString>
#include <QStringList>

// How a report is judged and who wrote it.
struct ReportSettings {
    QString program;        // "portwise-cli 5.7"
    double passRatio = 1.0; // share of its cycles a target must be reached in
};

struct TargetJudgement {
    TargetVerdict verdict;
    QString reason;
};
struct RunJudgement {
    RunVerdict verdict;
    QString reason;
};

TargetJudgement Judge(const SoakTarget& target, double passRatio);
RunJudgement Judge(const SoakReport& report, double passRatio);

QString VerdictWord(bool pass); // PASS, FAIL
QString RunEndWord(RunEnd end);
const char* RunEndCode(RunEnd end);                  // "running", "done", ...
const char* FailureKindCode(TargetFailureKind kind); // "open-failed", ...
QString FailureText(const TargetFailure& failure);
// "cycle 3, 2026-12-14 14:45:53: the port did not open: ..."
QString FailureLine(const SoakFailure& failure);
QString IdentityText(const std::optional<PrinterIdentity>& identity);
// One line per status byte answered ("Printer status (DLE EOT 4, 7Eh): ..."); or "no answer",
// "not asked".
QStringList StatusLines(const std::optional<PrinterStatus>& status);

QString LocalTime(WallClock::time_point t); // "2026-12-14 14:45:53"
QString IsoTime(WallClock::time_point t);   // "2026-12-14T14:45:53+01:00"
double Seconds(std::chrono::nanoseconds d);
// Bytes a second of writing; negative when nothing was timed.
double BytesPerSecond(const SoakTarget& target);
