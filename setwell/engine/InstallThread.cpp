#include "InstallThread.h"

#include "PrinterInstaller.h"

InstallThread::InstallThread(PrinterInstaller& installer, InstallStatus& status)
    : installer_(installer), status_(status) {}

InstallThread::~InstallThread() {
    if (thread_.joinable())
        thread_.join();
}

bool InstallThread::start() {
    if (thread_.joinable())
        return false;
    thread_ = std::thread([this] {
        if (installer_.Install()) {
            std::this_thread::sleep_for(installer_.waits().successPause);
            status_.set(InstallStatus::kSucceeded);
        } else {
            status_.set(InstallStatus::kFailed);
        }
    });
    return true;
}

InstallCompletionPoll::InstallCompletionPoll(InstallStatus& status, QObject* parent,
                                             std::chrono::milliseconds period)
    : QObject(parent), status_(status) {
    timer_.setInterval(period);
    connect(&timer_, &QTimer::timeout, this, &InstallCompletionPoll::onTimer);
}

void InstallCompletionPoll::start() {
    timer_.start();
}

void InstallCompletionPoll::onTimer() {
    const int value = status_.value();
    if (value != InstallStatus::kPending) {
        timer_.stop();
        status_.set(InstallStatus::kPending);
        emit finished(value == InstallStatus::kSucceeded);
    }
    emit tick();
}
