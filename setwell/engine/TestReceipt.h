#pragma once
// The test receipt the wizard offers after an installation: what the new printer is, in both
// languages, printed as text through the new queue (so the driver's text route prints it in the
// printer's own fonts), and whether the job completed.
//
// Any thread: the print system given is that thread's own.

#include <QDateTime>
#include <QString>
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

struct TestPrintResult {
    bool completed = false; // the job completed: the printer took the whole receipt
    QString message;        // what to tell the user: the job, or why it did not complete
};

// Prints the text through the queue and follows the job until it ended or `wait` passed.
// A job still waiting then (a printer switched off) stays in the queue and the message says so.
TestPrintResult PrintTestReceipt(PrintSystem& system, const QString& queue, const QString& text,
                                 std::chrono::milliseconds wait);

// How long the wizard follows the test receipt's job.
inline constexpr std::chrono::milliseconds kTestReceiptWait{30000};
