/*
 * Runs the printer installation on a worker thread and hands its result to the thread that owns
 * the poll. The worker publishes the outcome once through the shared atomic InstallStatus.
 * InstallCompletionPoll reads it on each timer tick, then resets it to pending.
 */
#include "InstallThread.h"

#include "PrinterInstaller.h"

InstallThread::InstallThread(PrinterInstaller& installer, InstallStatus& status)
    : installer_(installer), status_(status) {}

InstallThread::~InstallThread() {
    if (thread_.joinable())
        thread_.join();
}

bool InstallThread::Start() {
    // A joinable thread means Start ran before; assigning over it would end the program.
    if (thread_.joinable())
        return false;
    thread_ = std::thread([this] {
        if (installer_.Install()) {
            // Success is published only after the pause; a failure is published at once.
            std::this_thread::sleep_for(installer_.Waits().successPause);
            status_.Set(InstallStatus::kSucceeded);
        } else {
            status_.Set(InstallStatus::kFailed);
        }
    });
    return true;
}

InstallCompletionPoll::InstallCompletionPoll(InstallStatus& status, QObject* parent,
                                             std::chrono::milliseconds period)
    : QObject(parent), status_(status) {
    timer_.setInterval(period);
    connect(&timer_, &QTimer::timeout, this, &InstallCompletionPoll::OnTimer);
}

void InstallCompletionPoll::Start() {
    timer_.start();
}

void InstallCompletionPoll::OnTimer() {
    const int value = status_.Value();
    if (value != InstallStatus::kPending) {
        timer_.stop();
        // Resetting to pending lets the same status serve a later installation.
        status_.Set(InstallStatus::kPending);
        emit finished(value == InstallStatus::kSucceeded);
    }
    emit tick();
}
