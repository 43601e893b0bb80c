#pragma once
// One installation as the wizard runs it: the installer's fields filled on this thread, the
// worker started, and the completion step every 200 ms (progress, then the result once).

#include "InstallThread.h"
#include "PrinterSeries.h"
#include "ProgressBarModel.h"

#include <QObject>
#include <memory>

class PrinterInstaller;

class InstallRun : public QObject {
    Q_OBJECT
public:
    // installer must outlive this object; the worker uses it until the result is in.
    explicit InstallRun(PrinterInstaller& installer, QObject* parent = nullptr);
    // Waits for the worker (it ends within the installer's bounds).
    ~InstallRun() override;

    // Fills the installer from the series row and the port, steps the bar once and starts the
    // worker and the 200 ms completion step. False when it was started before.
    // driverless: through the printer application the installer names (no PPD driver).
    bool Start(const PrinterSeries& series, const QString& port, bool driverless = false);

    const ProgressBarModel& Progress() const { return progress_; }
    bool Running() const { return poll_.IsActive(); }

signals:
    // The result: emitted once, before the progress of that tick. On success the bar is full.
    void finished(bool success);
    void progressChanged(int position);

private:
    PrinterInstaller& installer_;
    InstallStatus status_;
    InstallCompletionPoll poll_;
    ProgressBarModel progress_;
    std::unique_ptr<InstallThread> worker_;
};
