#include "NetCycle.h"

#include "CyclePayload.h"
#include "DailyLog.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace {
const uint8_t kChineseOn[] = {0x1C, 0x26};
const uint8_t kChineseOff[] = {0x1C, 0x2E};
} // namespace

NetCycle::NetCycle(FailureText failureText) : failureText_(std::move(failureText)) {}

bool NetCycle::BeginRun(const ConsoleSnapshot& snapshot) {
    addresses_ = snapshot.addresses;
    port_ = snapshot.netPort;
    brackets_ = UsesChineseBrackets(snapshot);
    logFolder_ = snapshot.logFolder;
    return !addresses_.empty();
}

CycleResult NetCycle::SendCycle(const Bytes& data, CycleContext& context) {
    return SendCycleToAddresses(data, context);
}

CycleResult NetCycle::SendCycleToAddresses(const Bytes& data, CycleContext& context) {
    CycleResult r;
    r.targets = static_cast<int>(addresses_.size());
    for (const std::string& address : addresses_) {
        // No owner: the link's reader and writer report to nobody.
        if (link_.OpenNetPort(nullptr, address, port_)) {
            const bool sent = SendAllOnSocket(data);
            link_.NetCloseSocket();
            r.reached += sent ? 1 : 0;
            continue;
        }
        if (!context.StillRunning()) {
            r.ok = false;
            return r;
        }
        const std::string failureText = failureText_(address);
        CycleFailure f;
        f.kind = CycleFailureKind::ConnectFailed;
        f.target = address;
        if (reportByDialog_) {
            context.StopForFailure();
            context.Report(f);
            r.ok = false;
            return r;
        }
        // The entry is the address followed by the message (which names it again), as a line.
        f.showDialog = false;
        f.logPath = DailyLogPath(logFolder_, std::time(nullptr));
        f.logged = AppendDailyLog(logFolder_, address + failureText + "\n");
        context.Report(f);
    }
    reportByDialog_ = false;
    return r;
}

bool NetCycle::SendAllOnSocket(const Bytes& data) {
    if (brackets_) {
        link_.NetSend(kChineseOn, sizeof kChineseOn);
        // The printer needs a moment to switch to Chinese characters.
        std::this_thread::sleep_for(std::chrono::milliseconds(kChinesePauseMs));
    }
    std::size_t sent = 0;
    while (sent < data.size()) {
        const std::size_t piece = std::min(kPiece, data.size() - sent);
        const long n = link_.NetSend(data.data() + sent, static_cast<int>(piece));
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    if (brackets_)
        link_.NetSend(kChineseOff, sizeof kChineseOff);
    return true;
}
