#pragma once
// The run control shared by the serial and network cycle pages: once runs (one cycle, no
// header) and repeat runs (a numbered header before the data, a pause after every cycle) on one
// worker thread, over a kind of targets given as a CycleSender.
//
// Threads: Start, Stop and the queries are called by the window thread (Stop also from any
// other thread, events included). The worker is owned here: at most one runs at a time, a new
// run after a stop waits for the old worker before it touches the link, and the destructor
// stops the run and waits for the worker, which the link's connect and write time-outs bound.
// No lock is held while an event is delivered, and the worker never waits for the window.
//
// With recording on, each run keeps a SoakRecord of what it did to every target (the soak
// report's data); with "identify" in the snapshot it first asks every target who it is, how it
// is after every cycle but the last (a printer that leaves one unanswered is not asked again
// while the run goes on, so a printer without status costs one wait), and how it is at the end.
// Asking never makes a run fail.

#include "ConsoleSnapshot.h"
#include "CycleEvents.h"
#include "CycleSender.h"
#include "SoakRecord.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CycleRun {
public:
    // events must outlive this object.
    CycleRun(std::unique_ptr<CycleSender> sender, CycleEvents& events);
    ~CycleRun();
    CycleRun(const CycleRun&) = delete;
    CycleRun& operator=(const CycleRun&) = delete;

    // Starts a run (Send: once; Auto Send ticked: repeat). While a run's worker is going, no
    // second worker is made: the running one takes the new mode and interval (a once run
    // becomes a repeat run after its cycle) and keeps the data it prepared when it started.
    void Start(const ConsoleSnapshot& snapshot, bool repeat);
    // Stops the run: the worker finishes the cycle it is in and ends; a pause ends at once.
    // Never waits.
    void Stop();

    bool Running() const;     // a run is going (started, neither stopped nor ended)
    bool RepeatRun() const;   // the current (or last) run is a repeat run
    bool WorkerAlive() const; // a worker has not finished yet (a stopped one may still be busy)
    int WorkersStarted() const;
    // Waits until no worker is alive; false when the time ran out first.
    bool WaitUntilIdle(std::chrono::milliseconds timeout) const;

    // Runs started from now on keep a record (off: none, the run costs nothing more).
    void SetRecording(bool on);
    // The record of the current or last run; null before the first recorded run.
    std::shared_ptr<const SoakRecord> Record() const;

private:
    class Context;
    void Work(uint32_t token, const ConsoleSnapshot& snapshot,
              const std::shared_ptr<SoakRecord>& record);
    // Runs the cycles; how the run ended. askTargets: the targets asked their status after each
    // cycle (0: none).
    RunEnd Cycle(uint32_t token, const Bytes& payload, Context& context, SoakRecord* record,
                 std::size_t askTargets);
    // Asks the targets still answering that the cycle reached their status while the run goes
    // on (reached: each target's count of cycles reached when it was last asked).
    void WatchStatus(uint32_t token, SoakRecord& record, std::vector<bool>& answering,
                     std::vector<long>& reached);
    // Asks every target its identity (while the run goes on) or its status.
    void Interrogate(uint32_t token, SoakRecord& record, std::size_t targets, bool identity);
    bool StillRunning(uint32_t token) const;
    void StopForFailure(uint32_t token);
    // Ends the run of token as far as Start and Running are concerned; mutex_ held.
    void Retire(uint32_t token);

    std::unique_ptr<CycleSender> sender_;
    CycleEvents& events_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_; // token, mode or liveness changed
    uint32_t cycleToken_ = 0;                 // the run that may go on; 0: none
    uint32_t workerToken_ = 0; // the run of the newest worker while it has not finished
    uint32_t lastToken_ = 0;
    bool onceMode_ = false;
    int intervalMs_ = 1000;
    long cycleLimit_ = 0;
    int aliveWorkers_ = 0;
    int workersStarted_ = 0;
    bool recording_ = false;
    bool closing_ = false; // the destructor runs: no more questions to the printers
    std::shared_ptr<SoakRecord> record_;
    std::thread worker_; // the newest worker; it waits for its predecessor first
};
