/*
 * Drives one installation. Start fills the installer's record, resets the progress model and steps
 * it once, then starts an InstallThread and the completion poll, which share status_. Each poll
 * tick steps the bar and emits its position; the poll's result fills the bar on success before it
 * is passed on. worker_ marks that Start has run, so a second call returns false.
 */
#include "InstallRun.h"

#include "PrinterApplication.h"
#include "PrinterInstaller.h"

InstallRun::InstallRun(PrinterInstaller& installer, QObject* parent)
    : QObject(parent), installer_(installer), poll_(status_) {
    connect(&poll_, &InstallCompletionPoll::finished, this, [this](bool success) {
        if (success)
            progress_.Fill();
        emit finished(success);
    });
    connect(&poll_, &InstallCompletionPoll::tick, this, [this] {
        progress_.Step();
        emit progressChanged(progress_.Position());
    });
}

InstallRun::~InstallRun() = default; // worker_ joins

bool InstallRun::Start(const PrinterSeries& series, const QString& port, bool driverless) {
    if (worker_)
        return false;
    // A value the record refuses leaves its field empty, and the installation then fails
    // with the reason instead of installing something else.
    if (!installer_.SetPrinterName(series.installedName))
        installer_.SetPrinterName(QString());
    if (!installer_.SetInfFile(series.driverFile))
        installer_.SetInfFile(QString());
    if (!installer_.SetPortName(port))
        installer_.SetPortName(QString());
    // Without driverless, the printer application's driver is set to an empty string.
    installer_.SetDriverless(installer_.PrinterApp(),
                             driverless ? PrinterAppDriver(series) : QString());
    progress_.Reset();
    progress_.Step();
    emit progressChanged(progress_.Position());
    worker_ = std::make_unique<InstallThread>(installer_, status_);
    worker_->Start();
    poll_.Start();
    return true;
}
