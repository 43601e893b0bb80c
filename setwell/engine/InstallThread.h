#pragma once
// The installation worker and its hand-over to the user-interface thread.
//
// InstallThread runs PrinterInstaller::Install() on its own thread and sets InstallStatus once
// (1 after the success pause, -1 at once on failure). InstallCompletionPoll, on the thread that
// owns it, looks at the status every 200 ms: when it is set it stops, reports the result and
// resets the status to 0; every tick also reports a progress step.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

class PrinterInstaller;

class InstallStatus {
public:
    static constexpr int kPending = 0;
    static constexpr int kSucceeded = 1;
    static constexpr int kFailed = -1;

    int Value() const { return value_.load(std::memory_order_acquire); }
    void Set(int value) { value_.store(value, std::memory_order_release); }

private:
    std::atomic<int> value_{kPending};
};

class InstallThread {
public:
    // installer and status must outlive this object; installer is used only by the worker
    // from Start() until the status is set.
    InstallThread(PrinterInstaller& installer, InstallStatus& status);
    // Waits for the worker: it ends within the installer's set-up bound plus its pauses.
    ~InstallThread();
    InstallThread(const InstallThread&) = delete;
    InstallThread& operator=(const InstallThread&) = delete;

    // Starts the worker; false when it was started before.
    bool Start();

private:
    PrinterInstaller& installer_;
    InstallStatus& status_;
    std::thread thread_;
};

class InstallCompletionPoll : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPeriod{200};

    explicit InstallCompletionPoll(InstallStatus& status, QObject* parent = nullptr,
                                   std::chrono::milliseconds period = kPeriod);
    void Start();
    bool IsActive() const { return timer_.isActive(); }

signals:
    // The installation ended; emitted once, before the tick that noticed it.
    void finished(bool success);
    // Every tick, also the one that ended the poll: the progress bar advances one step.
    void tick();

private:
    void OnTimer();

    InstallStatus& status_;
    QTimer timer_;
};
