#pragma once
// The test receipt the wizard offers after an installation: what the new printer is, in both
// languages, printed as text through the new queue (so the driver's text route prints it in the
// printer's own fonts), and followed until it printed. "Printed" is said only when the job
// completed with the printer reporting nothing wrong (the driver completes a job once the printer
// confirmed it took all of it); while the printer reports paper end, an open cover or another
// fault, that is said in those words and the job is waited for, until it prints or is cancelled.
//
// Any thread: the print system given is that thread's own.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <chrono>

class PrintSystem;

struct TestReceiptFacts {
    QString printerName; // the name the printer shows: "80mm Series Printer (Copy 1)"
    QString model;       // the driver's model name
    QString models;      // the series' models: "VK-400"
    QString port;        // the port's name: "Network printer 192.0.2.10:9100"
    QDateTime when;
};

// The receipt's lines (UTF-8 text, '\n' line breaks).
QString TestReceiptText(const TestReceiptFacts& facts);

// What a printer's state reasons (printer-state-reasons) say keeps it from printing, in plain
// words: paper end, cover open, a paper jam, offline or another fault; empty when none does
// (paper near end alone does not).
QString PrinterProblem(const QStringList& reasons);

// One look at the test receipt's job.
struct TestReceiptLook {
    enum class Stage {
        Waiting,        // on its way; nothing wrong reported
        PrinterProblem, // the printer reports a fault: waited for, with the fault in message
        Printed,        // completed, the printer reporting nothing wrong
        NotPrinted,     // the print system refused it, or it was stopped or cancelled elsewhere
        StillWaiting,   // the wait is over with nothing reported: it stays in the queue
        Cancelled,      // cancelled from the wizard
    };
    Stage stage = Stage::Waiting;
    QString message; // what to tell the user
    // The wizard stops following the job.
    bool Final() const { return stage != Stage::Waiting && stage != Stage::PrinterProblem; }
};

// The test receipt's job, followed one look at a time (the window looks between its own
// events, so Cancel stays at hand).
class TestReceiptJob {
public:
    // wait: how long a job that the printer reports nothing about is followed.
    TestReceiptJob(const QString& queue, std::chrono::milliseconds wait);
    TestReceiptLook Print(PrintSystem& system, const QString& text);
    TestReceiptLook Follow(PrintSystem& system);
    // Cancels the job: nothing more of it prints.
    TestReceiptLook Cancel(PrintSystem& system);

private:
    QString JobName() const;
    QString queue_;
    std::chrono::milliseconds wait_;
    std::chrono::steady_clock::time_point deadline_;
    int job_ = 0;
};

// How long the wizard follows a test receipt that the printer reports nothing about, and how
// often it looks.
inline constexpr std::chrono::milliseconds kTestReceiptWait{30000};
inline constexpr std::chrono::milliseconds kTestReceiptLookPeriod{500};
