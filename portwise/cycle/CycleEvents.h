#pragma once
// What a cycle run tells its window (or portwise-cli). Called on the run's worker thread; an
// implementation hands each event to its own thread in order (a window: a queued call, never a
// blocking one) and returns at once. It may call CycleRun::Stop.

#include "SoakRecord.h"

#include <string>

enum class CycleFailureKind {
    OpenFailed,    // a serial port did not open: "%s Open failed."
    ConnectFailed, // a network address was not reached: "%s Creat connection failed."
    InvalidHex,    // the send text is not valid HEX text: nothing was sent
};

struct CycleFailure {
    CycleFailureKind kind = CycleFailureKind::OpenFailed;
    std::string target;     // port name or address; empty for InvalidHex
    TargetFailure why;      // what the port or the printer said (OpenFailed, ConnectFailed)
    bool showDialog = true; // false: written to the daily log instead of shown
    bool logged = false;    // the daily log took the entry (when showDialog is false)
    std::string logPath;    // the daily log file (when showDialog is false)
};

struct CycleReport {
    int count = 0;      // the header's count; 0 for the cycle of a once run
    int targets = 0;    // targets of the cycle
    int reached = 0;    // targets opened (or connected) and written completely
    bool ended = false; // the cycle stopped early at a failure; later targets were skipped
};

class CycleEvents {
public:
    virtual ~CycleEvents() = default;
    // The run has stopped itself because of a failure; the console switches Auto Send off. In a
    // repeat run it comes before the failure it belongs to, so Auto Send is off by the time the
    // user sees the message.
    virtual void OnCycleStopRequest() = 0;
    // A failure to show (showDialog) or that went to the daily log.
    virtual void OnCycleFailure(const CycleFailure& failure) = 0;
    // After each cycle, before the pause.
    virtual void OnCycleDone(const CycleReport&) {}
    // The worker has finished its run (the last event of a run).
    virtual void OnCycleRunEnded() {}
};
