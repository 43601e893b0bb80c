#pragma once
// The printer doctor: examines the receipt printers' queues (their state, policy, driver,
// waiting jobs, the printer's own condition and its device) and says what is wrong in plain
// words, each finding with a stable code for scripts and the step that mends it; mends what
// can be mended through the print system.
//
// Plain logic over PrintSystem; not thread-safe (one doctor per thread, like its PrintSystem).

#include "PrintSystem.h"

#include <QString>
#include <QStringList>
#include <vector>

enum class Severity {
    Problem, // nothing prints, or receipts are lost
    Warning, // prints now, but will fail or mislead
    Note,    // worth knowing
};

// What Mend does for a finding; None: the step is the user's.
enum class Remedy { None, Resume, Accept, RetryCurrentJob, ReleaseHeld, CancelStuck, MakeDefault };

struct Finding {
    QString code; // stable, for --json and dealers' scripts: "queue-stopped", ...
    Severity severity = Severity::Problem;
    QString queue; // the queue it is about; empty for the print system
    QString text;  // one plain sentence
    QString fix;   // the step that mends it
    Remedy remedy = Remedy::None;
    std::vector<int> jobs; // the jobs the remedy acts on
};

// What the rules are given beside a queue's facts.
struct QueueContext {
    QString seriesName;    // setwell-cli's --series name of the queue's driver
    QString currentDriver; // the FileVersion of the driver this Setwell installs
    bool onlyReceiptQueue = false;
    bool isDefault = false;
    int stuckMinutes = 5; // a job waiting longer than this, the queue not stopped, is stuck
    QString serverBin = QStringLiteral("/usr/lib/cups"); // where cupsd's backends are
};

// The rules alone: what the facts of one queue show.
std::vector<Finding> ExamineQueue(const QString& queue, const QueueFacts& facts,
                                  const QueueContext& context);

class PrinterDoctor {
public:
    explicit PrinterDoctor(PrintSystem& system);

    // The queues named, or (none named) every local queue of the series' drivers.
    std::vector<Finding> Examine(const QStringList& queues);
    // Does the finding's remedy; false, with *error, when it failed or has none.
    bool Mend(const Finding& finding, QString* error);

private:
    PrintSystem& system_;
};
