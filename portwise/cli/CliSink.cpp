/*
 * Collects what the link reports from another thread under one mutex and wakes waiters through one
 * condition variable. Single bytes and byte runs go into a capped buffer, TX_DONE reports are
 * appended in arrival order, and a network close is latched. The main thread drains the buffer
 * with WaitReceived or TakeReceived, waits for a report by its index with WaitTx, or sleeps with
 * WaitInterrupted; the waits recheck their stop test at least every 50 ms.
 */
#include "CliSink.h"

#include <algorithm>

namespace {
constexpr auto kStopCheck = std::chrono::milliseconds(50); // how soon Ctrl-C is noticed
}

void CliSink::OnLinkNotification(uint32_t msg, uint32_t wParam) {
    // A single received byte rides in the low 8 bits of wParam; it goes through OnLinkBytes so the
    // same limit applies to it.
    if (msg == WM_LINK_RX_BYTE) {
        const auto byte = static_cast<uint8_t>(wParam & 0xFF);
        OnLinkBytes(&byte, 1);
        return;
    }
    std::lock_guard lock(mutex_);
    if (msg == WM_LINK_TX_DONE)
        tx_.push_back(wParam);
    else if (msg == WM_LINK_NET_CLOSED)
        netClosed_ = true;
    else
        return;
    cv_.notify_all();
}

void CliSink::OnLinkBytes(const uint8_t* data, std::size_t length) {
    std::lock_guard lock(mutex_);
    // keep is the room left under limit_, clamped so it cannot go below zero: with limit 10 and 8
    // already kept, a 5-byte read keeps 2, and every later read keeps 0. receivedTotal_ is never
    // lowered, so draining received_ frees no room.
    const std::size_t keep = std::min(length, limit_ - std::min(limit_, receivedTotal_));
    if (keep == 0)
        return;
    received_.append(reinterpret_cast<const char*>(data), keep);
    receivedTotal_ += keep;
    cv_.notify_all();
}

void CliSink::SetLimit(std::size_t limit) {
    std::lock_guard lock(mutex_);
    limit_ = limit;
}

bool CliSink::LimitReached() const {
    std::lock_guard lock(mutex_);
    return receivedTotal_ >= limit_;
}

std::size_t CliSink::TxReports() const {
    std::lock_guard lock(mutex_);
    return tx_.size();
}

bool CliSink::WaitTx(std::size_t index, std::chrono::milliseconds bound,
                     const std::atomic<bool>& stop, uint32_t& written) const {
    return WaitTx(index, bound, std::function<bool()>([&stop] { return stop.load(); }), written);
}

bool CliSink::WaitTx(std::size_t index, std::chrono::milliseconds bound,
                     const std::function<bool()>& giveUp, uint32_t& written) const {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::unique_lock lock(mutex_);
    // Reports are counted from the start, so index 3 waits for the fourth TX_DONE ever seen, and
    // one that arrived before the call is found at once.
    while (tx_.size() <= index) {
        if (giveUp() || std::chrono::steady_clock::now() >= deadline)
            return false;
        cv_.wait_for(lock, kStopCheck);
    }
    written = tx_[index];
    return true;
}

bool CliSink::WaitInterrupted(std::chrono::milliseconds d, const std::atomic<bool>& stop) const {
    return WaitInterrupted(d, std::function<bool()>([&stop] { return stop.load(); }));
}

bool CliSink::WaitInterrupted(std::chrono::milliseconds d,
                              const std::function<bool()>& giveUp) const {
    const auto deadline = std::chrono::steady_clock::now() + d;
    std::unique_lock lock(mutex_);
    while (std::chrono::steady_clock::now() < deadline) {
        if (giveUp())
            return false;
        // Notifications can wake this early, but the loop only looks at the clock, so it still
        // sleeps out the whole duration unless giveUp turns true.
        cv_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + kStopCheck));
    }
    return true;
}

std::string CliSink::WaitReceived(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Also returns when the net link has closed, possibly with an empty string, so a caller does
    // not wait out the timeout on a dead connection.
    cv_.wait_for(lock, timeout, [this] { return !received_.empty() || netClosed_; });
    std::string out;
    out.swap(received_);
    return out;
}

std::string CliSink::TakeReceived() {
    std::lock_guard lock(mutex_);
    std::string out;
    out.swap(received_);
    return out;
}

std::size_t CliSink::Pending() const {
    std::lock_guard lock(mutex_);
    return received_.size();
}

bool CliSink::NetClosed() const {
    std::lock_guard lock(mutex_);
    return netClosed_;
}
