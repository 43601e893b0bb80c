#include "StatusWatch.h"

#include "PrinterLink.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr auto kAskEvery = std::chrono::seconds(3);
// A printer that never answered (no back channel) is asked again only now and then: each
// question holds its port for the read's wait.
constexpr auto kAskSilentEvery = std::chrono::seconds(60);

class Watch {
public:
    explicit Watch(pappl_printer_t* printer) : printer_(printer), thread_([this] { Run(); }) {}
    ~Watch() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    void Run() {
        std::unique_lock lock(mutex_);
        bool everAnswered = false, silent = false;
        while (!wake_.wait_for(lock, silent && !everAnswered ? kAskSilentEvery : kAskEvery,
                               [this] { return stop_; })) {
            lock.unlock();
            silent = AskOnce();
            everAnswered = everAnswered || !silent;
            lock.lock();
        }
    }

    // True when the printer did not answer.
    bool AskOnce() {
        const ipp_pstate_t state = papplPrinterGetState(printer_);
        if (state == IPP_PSTATE_PROCESSING)
            return false;
        if (state == IPP_PSTATE_STOPPED && papplPrinterGetNumberOfActiveJobs(printer_) > 0) {
            // A job waits for a printer PAPPL cannot reach.
            ShowUnreachable(printer_);
            return false;
        }
        pappl_device_t* device = papplPrinterOpenDevice(printer_);
        if (!device) {
            if (papplPrinterGetState(printer_) == IPP_PSTATE_IDLE &&
                papplPrinterGetNumberOfActiveJobs(printer_) == 0)
                ShowUnreachable(printer_);
            return false;
        }
        const EscPosStatus status = AskStatus(device);
        papplPrinterCloseDevice(printer_);
        ShowStatus(printer_, status);
        return !status.answered;
    }

    pappl_printer_t* printer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_; // last: starts when the rest is ready
};

std::mutex watchesMutex;
std::map<pappl_printer_t*, std::unique_ptr<Watch>> watches;

} // namespace

void StartStatusWatch(pappl_printer_t* printer, void*) {
    ShowRollUnknown(printer);
    std::lock_guard lock(watchesMutex);
    watches[printer] = std::make_unique<Watch>(printer);
}

void StopStatusWatch(pappl_printer_t* printer, pappl_pr_driver_data_t*) {
    std::unique_ptr<Watch> watch;
    {
        std::lock_guard lock(watchesMutex);
        auto it = watches.find(printer);
        if (it == watches.end())
            return;
        watch = std::move(it->second);
        watches.erase(it);
    }
    // Joined here, before PAPPL frees the printer.
}
