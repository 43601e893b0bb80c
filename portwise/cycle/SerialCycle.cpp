#include "SerialCycle.h"

#include "CyclePayload.h"

namespace {
const uint8_t kChineseOn[] = {0x1C, 0x26};
const uint8_t kChineseOff[] = {0x1C, 0x2E};
} // namespace

bool SerialCycle::BeginRun(const ConsoleSnapshot& snapshot) {
    ports_ = snapshot.ports;
    brackets_ = UsesChineseBrackets(snapshot);
    // With nothing ticked the run goes on over no port (the console offers no Send then).
    return true;
}

CycleResult SerialCycle::SendCycle(const Bytes& data, CycleContext& context) {
    return SendCycleToPorts(data, context);
}

CycleResult SerialCycle::SendCycleToPorts(const Bytes& data, CycleContext& context) {
    CycleResult r;
    r.targets = static_cast<int>(ports_.size());
    for (const CyclePort& port : ports_) {
        if (!link_.OpenComPortDirect(port.name, port.settings)) {
            link_.ClosePort();
            if (context.StillRunning()) {
                context.StopForFailure();
                CycleFailure f;
                f.kind = CycleFailureKind::OpenFailed;
                f.target = port.name;
                context.Report(f);
            }
            r.ok = false;
            return r;
        }
        bool written = true;
        if (brackets_)
            written = link_.WriteDirect(kChineseOn, sizeof kChineseOn);
        written = link_.WriteDirect(data.data(), static_cast<int>(data.size())) && written;
        if (brackets_)
            written = link_.WriteDirect(kChineseOff, sizeof kChineseOff) && written;
        link_.ClosePort();
        r.reached += written ? 1 : 0;
    }
    return r;
}
