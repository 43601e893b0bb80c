#pragma once
// The serial kind of cycle: every ticked port in turn is opened with its own settings, written
// and closed again, on a link object of its own that has no workers and sends no notifications.
// For questions (identity, status) a port is opened with a reader, with its own settings and no
// flow control.

#include "CommonUtils.h"
#include "CycleSender.h"

#include <vector>

class SerialCycle : public CycleSender {
public:
    bool BeginRun(const ConsoleSnapshot& snapshot) override;
    CycleResult SendCycle(const Bytes& data, CycleContext& context) override;
    bool FailedCycleEndsRun() const override { return false; }
    std::vector<SoakTarget> Targets(const ConsoleSnapshot& snapshot) const override;
    const char* KindName() const override { return "serial"; }
    std::unique_ptr<QueryChannel> OpenQuery(std::size_t index) override;

    // One cycle over ports: open, write (three writes with the Chinese brackets), close; a port
    // that does not open ends the cycle (the later ports are skipped) and stops the run.
    CycleResult SendCycleToPorts(const Bytes& data, CycleContext& context);

private:
    CommonUtils link_; // used by the run's worker only
    std::vector<CyclePort> ports_;
    bool brackets_ = false;
};
