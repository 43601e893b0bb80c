#pragma once
// The command line's link sink: keeps what the link reports so the main thread can wait for it.
// Received bytes are taken a read at a time (one lock and one wake-up per read, not per byte).

#include "LinkTypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CliSink : public LinkSink {
public:
    void OnLinkNotification(uint32_t msg, uint32_t wParam) override;
    void OnLinkBytes(const uint8_t* data, std::size_t length) override;

    // Received bytes beyond this many are not kept (listen --count).
    void SetLimit(std::size_t limit);
    bool LimitReached() const;

    std::size_t TxReports() const;
    // Waits for report number `index` (0-based) of WM_LINK_TX_DONE; false on time-out, or as
    // soon as stop is set (giveUp returns true).
    bool WaitTx(std::size_t index, std::chrono::milliseconds bound, const std::atomic<bool>& stop,
                uint32_t& written) const;
    bool WaitTx(std::size_t index, std::chrono::milliseconds bound,
                const std::function<bool()>& giveUp, uint32_t& written) const;
    // Sleeps for d unless stop is set (giveUp returns true) first; true when it slept it all.
    bool WaitInterrupted(std::chrono::milliseconds d, const std::atomic<bool>& stop) const;
    bool WaitInterrupted(std::chrono::milliseconds d, const std::function<bool()>& giveUp) const;

    // Waits up to timeout for received bytes; returns (and forgets) what is there.
    std::string WaitReceived(std::chrono::milliseconds timeout);
    std::string TakeReceived();
    std::size_t Pending() const;
    bool NetClosed() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::string received_;
    std::size_t receivedTotal_ = 0;
    std::size_t limit_ = static_cast<std::size_t>(-1);
    std::vector<uint32_t> tx_;
    bool netClosed_ = false;
};
