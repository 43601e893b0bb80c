#pragma once
// One kind of cycle target (serial ports, network printers): what a run's worker calls to feed
// every target once. Implementations own their link object and use it on the worker only.

#include "ConsoleSnapshot.h"
#include "CycleEvents.h"
#include "HexCodec.h"
#include "PrinterQuery.h"
#include "SoakRecord.h"

#include <memory>
#include <vector>

// What a cycle may ask of the run it belongs to (worker thread).
class CycleContext {
public:
    virtual ~CycleContext() = default;
    // The run this cycle belongs to has not been stopped meanwhile.
    virtual bool StillRunning() const = 0;
    // Stops the run for a failure: in a repeat run the run stops and the console is asked to
    // switch Auto Send off (before the failure is reported); a once run simply ends.
    virtual void StopForFailure() = 0;
    virtual void Report(const CycleFailure& failure) = 0;
    // One target's part of the cycle (every target whose turn came, reached or not).
    virtual void TargetDone(const TargetOutcome& outcome) = 0;
};

struct CycleResult {
    bool ok = true; // false: the cycle failed (ended at a failure it reported)
    int targets = 0;
    int reached = 0;
};

class CycleSender {
public:
    virtual ~CycleSender() = default;
    // Once per run, on the worker, before the first cycle. False: the run has nothing to do and
    // ends at once.
    virtual bool BeginRun(const ConsoleSnapshot& snapshot) = 0;
    // Sends data (the cycle's header and payload) to every target once.
    virtual CycleResult SendCycle(const Bytes& data, CycleContext& context) = 0;
    // A failed cycle ends the run, once or repeat.
    virtual bool FailedCycleEndsRun() const = 0;

    // The targets of a run with snapshot, in their order, as the report names them.
    virtual std::vector<SoakTarget> Targets(const ConsoleSnapshot& snapshot) const = 0;
    // "serial" or "network".
    virtual const char* KindName() const = 0;
    // Opens target index of the run (after BeginRun) for questions; null when it cannot be
    // reached. The channel uses the sender's link until it goes; worker thread only.
    virtual std::unique_ptr<QueryChannel> OpenQuery(std::size_t index) = 0;
};
