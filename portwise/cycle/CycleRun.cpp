#include "CycleRun.h"

#include "CyclePayload.h"

#include <system_error>

class CycleRun::Context : public CycleContext {
public:
    Context(CycleRun& run, uint32_t token, SoakRecord* record)
        : run_(run), token_(token), record_(record) {}
    bool StillRunning() const override { return run_.StillRunning(token_); }
    void StopForFailure() override {
        failed_ = true;
        run_.StopForFailure(token_);
    }
    void Report(const CycleFailure& failure) override { run_.events_.OnCycleFailure(failure); }
    void TargetDone(const TargetOutcome& outcome) override {
        if (record_)
            record_->TargetDone(outcome);
    }
    bool Failed() const { return failed_; }

private:
    CycleRun& run_;
    uint32_t token_;
    SoakRecord* record_;
    bool failed_ = false; // the run was stopped for a failure
};

CycleRun::CycleRun(std::unique_ptr<CycleSender> sender, CycleEvents& events)
    : sender_(std::move(sender)), events_(events) {}

CycleRun::~CycleRun() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    Stop();
    // The newest worker waits for its predecessor, so joining it joins them all.
    if (worker_.joinable())
        worker_.join();
}

void CycleRun::Start(const ConsoleSnapshot& snapshot, bool repeat) {
    std::lock_guard lock(mutex_);
    onceMode_ = !repeat;
    intervalMs_ = snapshot.intervalMs;
    cycleLimit_ = snapshot.cycleLimit;
    if (workerToken_ != 0 && cycleToken_ == workerToken_) {
        if (record_)
            record_->SetMode(repeat, repeat ? snapshot.cycleLimit : 1, snapshot.intervalMs);
        changed_.notify_all();
        return; // the live worker goes on in the new mode
    }
    std::shared_ptr<SoakRecord> record;
    if (recording_) {
        SoakRunInfo run;
        run.kind = sender_->KindName();
        run.start = WallClock::now();
        run.intervalMs = snapshot.intervalMs;
        run.repeat = repeat;
        run.cyclesAsked = repeat ? snapshot.cycleLimit : 1;
        run.hex = snapshot.hexSend;
        run.newLine = snapshot.sendNewLine;
        run.chinese = UsesChineseBrackets(snapshot);
        run.identify = snapshot.identify;
        run.netPort = snapshot.addresses.empty() ? 0 : snapshot.netPort;
        record = std::make_shared<SoakRecord>();
        record->Begin(run, sender_->Targets(snapshot));
    }
    uint32_t token = lastToken_ + 1;
    if (token == 0)
        token = 1;
    // A stopped worker may still be finishing its cycle on the link: the new one waits for it,
    // so two never use the link at once, and the window thread never waits.
    auto previous = std::make_shared<std::thread>(std::move(worker_));
    try {
        worker_ = std::thread([this, token, snapshot, previous, record] {
            if (previous->joinable())
                previous->join();
            Work(token, snapshot, record);
        });
    } catch (const std::system_error&) {
        worker_ = std::move(*previous); // no thread: no run
        return;
    }
    if (record)
        record_ = std::move(record);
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

void CycleRun::SetRecording(bool on) {
    std::lock_guard lock(mutex_);
    recording_ = on;
}

std::shared_ptr<const SoakRecord> CycleRun::Record() const {
    std::lock_guard lock(mutex_);
    return record_;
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

void CycleRun::Work(uint32_t token, const ConsoleSnapshot& snapshot,
                    const std::shared_ptr<SoakRecord>& record) {
    Context context(*this, token, record.get());
    const std::optional<Bytes> payload = BuildCyclePayload(snapshot);
    const bool asking = record && snapshot.identify;
    RunEnd end = RunEnd::Stopped;
    if (StillRunning(token)) {
        if (!payload) {
            context.StopForFailure();
            CycleFailure f;
            f.kind = CycleFailureKind::InvalidHex;
            context.Report(f);
            end = RunEnd::NothingSent;
        } else if (sender_->BeginRun(snapshot)) {
            if (record)
                record->SetText(*payload);
            const std::size_t targets = sender_->Targets(snapshot).size();
            if (asking)
                Interrogate(token, *record, targets, true);
            if (StillRunning(token))
                end = Cycle(token, *payload, context, record.get(), asking ? targets : 0);
            if (asking)
                Interrogate(token, *record, targets, false);
        } else {
            end = RunEnd::Done; // nothing to do
        }
    }
    {
        std::lock_guard lock(mutex_);
        Retire(token);
    }
    if (record)
        record->End(end);
    events_.OnCycleRunEnded();
    std::lock_guard lock(mutex_);
    --aliveWorkers_;
    changed_.notify_all();
}

RunEnd CycleRun::Cycle(uint32_t token, const Bytes& payload, Context& context, SoakRecord* record,
                       std::size_t askTargets) {
    int count = 0;
    std::vector<bool> answering(askTargets, true);
    std::vector<long> reached(askTargets, 0);
    while (true) {
        bool once;
        long limit;
        {
            std::lock_guard lock(mutex_);
            once = onceMode_;
            limit = cycleLimit_;
        }
        Bytes data;
        if (!once) {
            const std::string header = CycleHeaderNow(++count);
            data.reserve(header.size() + payload.size());
            data.assign(header.begin(), header.end());
        }
        data.insert(data.end(), payload.begin(), payload.end());

        if (record)
            record->BeginCycle();
        const CycleResult r = sender_->SendCycle(data, context);
        if (record)
            record->EndCycle();
        CycleReport report;
        report.count = once ? 0 : count;
        report.targets = r.targets;
        report.reached = r.reached;
        report.ended = !r.ok;
        events_.OnCycleDone(report);
        // A cycle cut short by the user's stop ends below, as any stop does.
        if (!r.ok && sender_->FailedCycleEndsRun() && context.Failed())
            return RunEnd::Failure;

        // The last cycle asked has no pause after it, and the end status follows it.
        const bool last = !once && limit > 0 && count >= limit;
        if (record && !once && !last)
            WatchStatus(token, *record, answering, reached);
        std::unique_lock lock(mutex_);
        if (!once && !last) {
            // The interval is read afresh; a stop ends the pause at once.
            changed_.wait_for(lock, std::chrono::milliseconds(intervalMs_),
                              [&] { return cycleToken_ != token; });
        }
        if (cycleToken_ != token || onceMode_ || last) {
            // Decided under the lock that Start takes: a Start from now on makes a new worker
            // instead of counting on this one.
            const bool stopped = cycleToken_ != token;
            Retire(token);
            if (context.Failed())
                return RunEnd::Failure;
            return stopped && !once && !last ? RunEnd::Stopped : RunEnd::Done;
        }
    }
}

void CycleRun::Interrogate(uint32_t token, SoakRecord& record, std::size_t targets, bool identity) {
    for (std::size_t i = 0; i < targets; ++i) {
        {
            // Identities only while the run goes on; the end status also after a stop, but
            // never while this object is going away.
            std::lock_guard lock(mutex_);
            if (closing_ || (identity && cycleToken_ != token))
                return;
        }
        const std::unique_ptr<QueryChannel> channel = sender_->OpenQuery(i);
        if (identity)
            record.SetIdentity(i, channel ? AskIdentity(*channel) : PrinterIdentity{});
        else
            record.SetEndStatus(i, channel ? AskStatus(*channel) : PrinterStatus{});
    }
}

void CycleRun::WatchStatus(uint32_t token, SoakRecord& record, std::vector<bool>& answering,
                           std::vector<long>& reached) {
    const SoakReport now = record.Snapshot();
    for (std::size_t i = 0; i < answering.size() && i < now.targets.size(); ++i) {
        // A target this cycle did not reach is not tried again now (a network printer that is
        // away would cost a second connect time-out a cycle).
        const bool reachedNow = now.targets[i].reached > reached[i];
        reached[i] = now.targets[i].reached;
        if (!answering[i] || !reachedNow)
            continue;
        {
            std::lock_guard lock(mutex_);
            if (closing_ || cycleToken_ != token)
                return;
        }
        // A target that cannot be opened now is asked again after a later cycle.
        const std::unique_ptr<QueryChannel> channel = sender_->OpenQuery(i);
        if (!channel)
            continue;
        const PrinterStatus status = AskStatus(*channel);
        if (status.Answered())
            record.SetRunStatus(i, status);
        else
            answering[i] = false;
    }
}

void CycleRun::Retire(uint32_t token) {
    if (cycleToken_ == token)
        cycleToken_ = 0;
    if (workerToken_ == token)
        workerToken_ = 0;
    changed_.notify_all();
}
