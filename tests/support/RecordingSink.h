/*
 * Stores each notification under a mutex and wakes every waiter on each one. All queries scan the
 * full list, so counts include everything since construction or the last clear().
 */
#pragma once
// A link sink that records every notification, for tests: wait for N of a kind with a deadline.

#include "LinkTypes.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class RecordingSink : public LinkSink {
public:
    struct Event {
        uint32_t msg;
        uint32_t wParam;
    };

    void OnLinkNotification(uint32_t msg, uint32_t wParam) override {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back({msg, wParam});
        // notify_all wakes every waitFor, and each one re-counts its own msg against its own n.
        cv_.notify_all();
    }

    std::vector<Event> events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    std::size_t count(uint32_t msg) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::size_t n = 0;
        for (const auto& e : events_)
            n += e.msg == msg;
        return n;
    }
    // Waits until at least n notifications of msg arrived; false on time-out.
    bool waitFor(uint32_t msg, std::size_t n, int timeoutMs = 20000) const {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate runs under the lock before the first wait and on each wake-up, so
        // notifications that arrived earlier count too.
        return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            std::size_t c = 0;
            for (const auto& e : events_)
                c += e.msg == msg;
            return c >= n;
        });
    }
    // The received bytes in order.
    std::string rxBytes() const {
        std::lock_guard<std::mutex> lock(mutex_);
        // Each WM_LINK_RX_BYTE event carries one byte in wParam, and only its low 8 bits are kept.
        std::string s;
        for (const auto& e : events_)
            if (e.msg == WM_LINK_RX_BYTE)
                s.push_back(static_cast<char>(e.wParam));
        return s;
    }
    std::vector<uint32_t> values(uint32_t msg) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<uint32_t> v;
        for (const auto& e : events_)
            if (e.msg == msg)
                v.push_back(e.wParam);
        return v;
    }
    // After clear() all counts start from zero again, so a later waitFor sees only what came
    // afterwards.
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::vector<Event> events_;
};
