#include "CycleRun.h"

#include "CyclePayload.h"

#include <system_error>

class CycleRun::Context : public CycleContext {
public:
    Context(CycleRun& run, uint32_t token) : run_(run), token_(token) {}
    bool StillRunning() const override { return run_.StillRunning(token_); }
    void StopForFailure() override { run_.StopForFailure(token_); }
    void Report(const CycleFailure& failure) override { run_.events_.OnCycleFailure(failure); }

private:
    CycleRun& run_;
    uint32_t token_;
};

CycleRun::CycleRun(std::unique_ptr<CycleSender> sender, CycleEvents& events)
    : sender_(std::move(sender)), events_(events) {}

CycleRun::~CycleRun() {
    Stop();
    // The newest worker waits for its predecessor, so joining it joins them all.
    if (worker_.joinable())
        worker_.join();
}

void CycleRun::Start(const ConsoleSnapshot& snapshot, bool repeat) {
    std::lock_guard lock(mutex_);
    onceMode_ = !repeat;
    intervalMs_ = snapshot.intervalMs;
    if (workerToken_ != 0 && cycleToken_ == workerToken_) {
        changed_.notify_all();
        return; // the live worker goes on in the new mode
    }
    uint32_t token = lastToken_ + 1;
    if (token == 0)
        token = 1;
    // A stopped worker may still be finishing its cycle on the link: the new one waits for it,
    // so two never use the link at once, and the window thread never waits.
    auto previous = std::make_shared<std::thread>(std::move(worker_));
    try {
        worker_ = std::thread([this, token, snapshot, previous] {
            if (previous->joinable())
                previous->join();
            Work(token, snapshot);
        });
    } catch (const std::system_error&) {
        worker_ = std::move(*previous); // no thread: no run
        return;
    }
    lastToken_ = token;
    cycleToken_ = token;
    workerToken_ = token;
    ++aliveWorkers_;
    ++workersStarted_;
}

void CycleRun::Stop() {
    std::lock_guard lock(mutex_);
    cycleToken_ = 0;
    changed_.notify_all();
}

bool CycleRun::Running() const {
    std::lock_guard lock(mutex_);
    return cycleToken_ != 0;
}

bool CycleRun::RepeatRun() const {
    std::lock_guard lock(mutex_);
    return !onceMode_;
}

bool CycleRun::WorkerAlive() const {
    std::lock_guard lock(mutex_);
    return aliveWorkers_ > 0;
}

int CycleRun::WorkersStarted() const {
    std::lock_guard lock(mutex_);
    return workersStarted_;
}

bool CycleRun::WaitUntilIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return aliveWorkers_ == 0; });
}

bool CycleRun::StillRunning(uint32_t token) const {
    std::lock_guard lock(mutex_);
    return cycleToken_ == token;
}

void CycleRun::StopForFailure(uint32_t token) {
    bool repeat;
    {
        std::lock_guard lock(mutex_);
        repeat = !onceMode_;
        if (cycleToken_ == token)
            cycleToken_ = 0;
        changed_.notify_all();
    }
    // The run is already stopped here; the console only has to switch Auto Send off.
    if (repeat)
        events_.OnCycleStopRequest();
}

void CycleRun::Work(uint32_t token, const ConsoleSnapshot& snapshot) {
    Context context(*this, token);
    const std::optional<Bytes> payload = BuildCyclePayload(snapshot);
    if (StillRunning(token)) {
        if (!payload) {
            context.StopForFailure();
            CycleFailure f;
            f.kind = CycleFailureKind::InvalidHex;
            context.Report(f);
        } else if (sender_->BeginRun(snapshot)) {
            int count = 0;
            while (true) {
                bool once;
                {
                    std::lock_guard lock(mutex_);
                    once = onceMode_;
                }
                Bytes data;
                if (!once) {
                    const std::string header = CycleHeaderNow(++count);
                    data.reserve(header.size() + payload->size());
                    data.assign(header.begin(), header.end());
                }
                data.insert(data.end(), payload->begin(), payload->end());

                const CycleResult r = sender_->SendCycle(data, context);
                CycleReport report;
                report.count = once ? 0 : count;
                report.targets = r.targets;
                report.reached = r.reached;
                report.ended = !r.ok;
                events_.OnCycleDone(report);
                if (!r.ok && sender_->FailedCycleEndsRun())
                    break;

                std::unique_lock lock(mutex_);
                if (!once) {
                    // The interval is read afresh; a stop ends the pause at once.
                    changed_.wait_for(lock, std::chrono::milliseconds(intervalMs_),
                                      [&] { return cycleToken_ != token; });
                }
                if (cycleToken_ != token || onceMode_) {
                    // Decided under the lock that Start takes: a Start from now on makes a
                    // new worker instead of counting on this one.
                    Retire(token);
                    break;
                }
            }
        }
    }
    {
        std::lock_guard lock(mutex_);
        Retire(token);
    }
    events_.OnCycleRunEnded();
    std::lock_guard lock(mutex_);
    --aliveWorkers_;
    changed_.notify_all();
}

void CycleRun::Retire(uint32_t token) {
    if (cycleToken_ == token)
        cycleToken_ = 0;
    if (workerToken_ == token)
        workerToken_ = 0;
    changed_.notify_all();
}
