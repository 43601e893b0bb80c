#include "CliSink.h"

namespace {
constexpr auto kStopCheck = std::chrono::milliseconds(50); // how soon Ctrl-C is noticed
}

void CliSink::OnLinkNotification(uint32_t msg, uint32_t wParam) {
    std::lock_guard lock(mutex_);
    if (msg == WM_LINK_RX_BYTE) {
        if (receivedTotal_ >= limit_)
            return;
        received_.push_back(static_cast<char>(wParam & 0xFF));
        ++receivedTotal_;
    } else if (msg == WM_LINK_TX_DONE) {
        tx_.push_back(wParam);
    } else if (msg == WM_LINK_NET_CLOSED) {
        netClosed_ = true;
    } else {
        return;
    }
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
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::unique_lock lock(mutex_);
    while (tx_.size() <= index) {
        if (stop || std::chrono::steady_clock::now() >= deadline)
            return false;
        cv_.wait_for(lock, kStopCheck);
    }
    written = tx_[index];
    return true;
}

void CliSink::WaitInterrupted(std::chrono::milliseconds d, const std::atomic<bool>& stop) const {
    const auto deadline = std::chrono::steady_clock::now() + d;
    std::unique_lock lock(mutex_);
    while (!stop && std::chrono::steady_clock::now() < deadline)
        cv_.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + kStopCheck));
}

std::string CliSink::WaitReceived(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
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
