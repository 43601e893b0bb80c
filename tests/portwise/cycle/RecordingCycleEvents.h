/*
 * Records each CycleEvents callback as an Entry, in arrival order, under one mutex, so a test
 * thread can read what the run's thread reported. Every callback goes through add, which appends
 * and then wakes all waiters on changed_. waitFor blocks until enough entries of one kind exist or
 * the deadline passes. entries, kinds and count work on copies or tallies taken under the lock,
 * and clear empties the record between runs.
 */
#pragma once
// Cycle events as a run reports them, in order, for tests: wait for a condition with a deadline.

#include "CycleEvents.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class RecordingCycleEvents : public CycleEvents {
public:
    enum class Kind { StopRequest, Failure, Done, Ended };
    struct Entry {
        Kind kind;
        CycleFailure failure;
        CycleReport report;
    };

    void OnCycleStopRequest() override { add({Kind::StopRequest, {}, {}}); }
    void OnCycleFailure(const CycleFailure& f) override { add({Kind::Failure, f, {}}); }
    void OnCycleDone(const CycleReport& r) override { add({Kind::Done, {}, r}); }
    void OnCycleRunEnded() override { add({Kind::Ended, {}, {}}); }

    std::vector<Entry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    std::vector<Kind> kinds() const {
        std::lock_guard lock(mutex_);
        std::vector<Kind> k;
        for (const Entry& e : entries_)
            k.push_back(e.kind);
        return k;
    }
    std::size_t count(Kind kind) const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const Entry& e : entries_)
            n += e.kind == kind;
        return n;
    }
    // Returns false if fewer than n entries of the kind exist when timeoutMs runs out. The
    // predicate is checked before any waiting, so entries recorded before the call count too.
    bool waitFor(Kind kind, std::size_t n, int timeoutMs = 20000) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            std::size_t c = 0;
            for (const Entry& e : entries_)
                c += e.kind == kind;
            return c >= n;
        });
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    void add(Entry e) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(e));
        changed_.notify_all();
    }
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Entry> entries_;
};
