/*
 * Feeds each ticked port in turn. BeginRun copies the ports and the bracket choice.
 * SendCycleToPorts opens each port directly with its own settings, writes bracket, data and
 * bracket, and closes it before the next port. OpenQuery uses the same link, with a reader, for
 * questions. A port that does not open ends the cycle, so the ports after it get no outcome in
 * that cycle.
 */
#include "SerialCycle.h"

#include "CyclePayload.h"
#include "HexCodec.h"
#include "SerialSettings.h"

#include <cerrno>
#include <chrono>
#include <system_error>

bool SerialCycle::BeginRun(const ConsoleSnapshot& snapshot) {
    ports_ = snapshot.ports;
    brackets_ = UsesChineseBrackets(snapshot);
    // With nothing ticked the run goes on over no port (the console offers no Send then).
    return true;
}

std::vector<SoakTarget> SerialCycle::Targets(const ConsoleSnapshot& snapshot) const {
    std::vector<SoakTarget> targets;
    for (const CyclePort& port : snapshot.ports) {
        SoakTarget t;
        t.name = port.name;
        // Each target carries its port's settings as well as its name, for the report.
        t.settings = port.settings;
        targets.push_back(std::move(t));
    }
    return targets;
}

std::unique_ptr<QueryChannel> SerialCycle::OpenQuery(std::size_t index) {
    if (index >= ports_.size())
        return nullptr;
    // As its cycles open the port.
    const SerialSettings s = DirectSerialSettings(ports_[index].settings);
    auto sink = std::make_shared<AnswerSink>();
    // The sink receives what the port's reader gets, so the asking finds the answers there.
    if (!link_.OpenComPort(sink, ports_[index].name, s.baudRate, s.parity, s.dataBits, s.stopBits,
                           s.flowControl, EV_RXCHAR, 1, 1))
        return nullptr; // a failed open leaves the link closed
    return std::make_unique<LinkQuery>(link_, std::move(sink));
}

CycleResult SerialCycle::SendCycle(const Bytes& data, CycleContext& context) {
    return SendCycleToPorts(data, context);
}

CycleResult SerialCycle::SendCycleToPorts(const Bytes& data, CycleContext& context) {
    CycleResult r;
    r.targets = static_cast<int>(ports_.size());
    for (std::size_t i = 0; i < ports_.size(); ++i) {
        const CyclePort& port = ports_[i];
        TargetOutcome outcome;
        outcome.index = i;
        if (!link_.OpenComPortDirect(port.name, port.settings)) {
            // The link's own open error comes first; errno is used only when the link records
            // none.
            const int error = link_.LastOpenFailure().err ? link_.LastOpenFailure().err : errno;
            // Closing after the failed open leaves the link closed for later opens.
            link_.ClosePort();
            outcome.failure.kind = TargetFailureKind::OpenFailed;
            outcome.failure.detail = std::system_category().message(error);
            context.TargetDone(outcome);
            // A run stopped meanwhile still records the outcome but reports nothing; either way
            // the cycle returns with ok false.
            if (context.StillRunning()) {
                context.StopForFailure();
                CycleFailure f;
                f.kind = CycleFailureKind::OpenFailed;
                f.target = port.name;
                f.why = outcome.failure;
                context.Report(f);
            }
            r.ok = false;
            return r;
        }
        const auto start = std::chrono::steady_clock::now();
        const auto write = [&](const uint8_t* bytes, std::size_t n) {
            std::size_t left = 0;
            const bool ok = link_.WriteDirect(bytes, n, &left);
            // Each write adds the count WriteDirect gave back, so outcome.bytes sums all of the
            // writes.
            outcome.bytes += left;
            return ok;
        };
        bool written = true;
        if (brackets_)
            written = write(kChineseOn, sizeof kChineseOn);
        // write comes before &&, so the data and the closing bracket are still written after a
        // failed first write.
        written = write(data.data(), data.size()) && written;
        if (brackets_)
            written = write(kChineseOff, sizeof kChineseOff) && written;
        outcome.writeTime = std::chrono::steady_clock::now() - start;
        link_.ClosePort();
        r.reached += written ? 1 : 0;
        // As on the network side, the expected size includes both bracket halves.
        outcome.Wrote(written, data.size() + (brackets_ ? kChineseBracketBytes : 0));
        context.TargetDone(outcome);
    }
    return r;
}
