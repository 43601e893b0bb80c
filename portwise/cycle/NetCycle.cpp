/*
 * Feeds each address of a run in turn over one link object. BeginRun copies the snapshot's
 * addresses, port, bracket choice and log folder. For each address, SendCycleToAddresses connects,
 * sends through SendAllOnSocket and closes before going on to the next. OpenQuery uses the same
 * link for questions. reportByDialog_ decides how a connection failure is handled: it changes once
 * per object, after the first cycle that connects to every address, and stays false from then on.
 */
#include "NetCycle.h"

#include "CyclePayload.h"
#include "DailyLog.h"
#include "HexCodec.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

namespace {

// Why the link did not connect: the web server's answer, or the print port behind it.
TargetFailure ConnectFailure(const WebProbeResult& probe, int port) {
    // A probe that succeeded means the web side answered, so the failure lies at the print port,
    // which is given as the detail.
    TargetFailure f;
    if (probe.ok) {
        f.kind = TargetFailureKind::ConnectFailed;
        f.detail = std::to_string(port);
        return f;
    }
    f.kind = TargetFailureKind::WebProbeFailed;
    // With an error text the status is zeroed, so the failure carries either the text or the HTTP
    // status, never both.
    f.httpStatus = probe.error.empty() ? probe.httpStatus : 0;
    f.detail = probe.error;
    return f;
}

// "HH:MM:SS " of now, the head of a daily log line.
std::string LogTime() {
    // If the clock conversion or the formatting fails, the head is empty and the line starts with
    // the message; the 16 bytes hold the nine characters and the NUL.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "";
    if (localtime_r(&now, &local) == nullptr ||
        std::strftime(text, sizeof text, "%H:%M:%S ", &local) == 0)
        text[0] = '\0';
    return text;
}
} // namespace

NetCycle::NetCycle(FailureText failureText) : failureText_(std::move(failureText)) {}

bool NetCycle::BeginRun(const ConsoleSnapshot& snapshot) {
    addresses_ = snapshot.addresses;
    port_ = snapshot.netPort;
    brackets_ = UsesChineseBrackets(snapshot);
    logFolder_ = snapshot.logFolder;
    // With no address this returns false, and the run ends before its first cycle.
    return !addresses_.empty();
}

std::vector<SoakTarget> NetCycle::Targets(const ConsoleSnapshot& snapshot) const {
    std::vector<SoakTarget> targets;
    for (const std::string& address : snapshot.addresses) {
        SoakTarget t;
        // Targets are named address:port in the snapshot's order, so target i here is outcome
        // index i in a cycle.
        t.name = address + ":" + std::to_string(snapshot.netPort);
        targets.push_back(std::move(t));
    }
    return targets;
}

std::unique_ptr<QueryChannel> NetCycle::OpenQuery(std::size_t index) {
    if (index >= addresses_.size())
        return nullptr;
    auto sink = std::make_shared<AnswerSink>();
    // The sink goes to the link so its reader collects the printer's answers; the LinkQuery closes
    // the link when it goes.
    if (!link_.OpenNetPort(sink, addresses_[index], port_))
        return nullptr; // a failed open leaves the link closed
    return std::make_unique<LinkQuery>(link_, std::move(sink));
}

CycleResult NetCycle::SendCycle(const Bytes& data, CycleContext& context) {
    return SendCycleToAddresses(data, context);
}

CycleResult NetCycle::SendCycleToAddresses(const Bytes& data, CycleContext& context) {
    CycleResult r;
    r.targets = static_cast<int>(addresses_.size());
    for (std::size_t i = 0; i < addresses_.size(); ++i) {
        const std::string& address = addresses_[i];
        TargetOutcome outcome;
        outcome.index = i;
        // No owner: the link's reader and writer report to nobody.
        if (link_.OpenNetPort(nullptr, address, port_)) {
            // Only the send is timed; the connect and the close fall outside writeTime.
            const auto start = std::chrono::steady_clock::now();
            const bool sent = SendAllOnSocket(data, &outcome.bytes);
            outcome.writeTime = std::chrono::steady_clock::now() - start;
            link_.NetCloseSocket();
            r.reached += sent ? 1 : 0;
            // The expected size counts both bracket halves too, as SendAllOnSocket hands them to
            // the connection.
            outcome.Wrote(sent, data.size() + (brackets_ ? kChineseBracketBytes : 0));
            context.TargetDone(outcome);
            continue;
        }
        outcome.failure = ConnectFailure(link_.LastWebProbe(), port_);
        context.TargetDone(outcome);
        // A run stopped meanwhile ends the cycle quietly: the outcome is recorded, but nothing is
        // reported or logged.
        if (!context.StillRunning()) {
            r.ok = false;
            return r;
        }
        const std::string failureText = failureText_(address);
        CycleFailure f;
        f.kind = CycleFailureKind::ConnectFailed;
        f.target = address;
        f.why = outcome.failure;
        // In dialog mode the run is stopped before the failure is reported, so the console drops
        // Auto Send before the box appears.
        if (reportByDialog_) {
            context.StopForFailure();
            context.Report(f);
            r.ok = false;
            return r;
        }
        // The entry is the time and the message, which names the address, as a line: readers
        // of the older lines still take one line per failure (the address once, not twice).
        f.showDialog = false;
        f.logPath = DailyLogPath(logFolder_, std::time(nullptr));
        f.logged = AppendDailyLog(logFolder_, LogTime() + failureText + "\n");
        context.Report(f);
    }
    // A cycle reaches this point in dialog mode only if every address connected, since any connect
    // failure returned early; from then on, failures are logged and the cycle goes on.
    reportByDialog_ = false;
    return r;
}

bool NetCycle::SendAllOnSocket(const Bytes& data, std::size_t* sent) {
    std::size_t taken = 0;
    const auto send = [&](const uint8_t* bytes, std::size_t n) {
        const long done = link_.NetSend(bytes, n);
        // Sends that return zero or less add nothing, so taken is only what the connection
        // accepted, bracket bytes included.
        taken += done > 0 ? static_cast<std::size_t>(done) : 0;
        return done;
    };
    const auto result = [&](bool ok) {
        if (sent)
            *sent = taken;
        return ok;
    };
    if (brackets_) {
        // The results of both bracket halves are ignored; only the data pieces decide the return
        // value.
        send(kChineseOn, sizeof kChineseOn);
        // The printer needs a moment to switch to Chinese characters.
        std::this_thread::sleep_for(std::chrono::milliseconds(kChinesePauseMs));
    }
    std::size_t done = 0;
    while (done < data.size()) {
        // A send may take less than the piece, and done advances by what it took. Example: 2500
        // bytes taken whole go out as 1024, 1024 and 452.
        const std::size_t piece = std::min(kPiece, data.size() - done);
        const long n = send(data.data() + done, piece);
        // After a failed piece, neither the rest of the data nor the closing bracket is sent.
        if (n <= 0)
            return result(false);
        done += static_cast<std::size_t>(n);
    }
    if (brackets_)
        send(kChineseOff, sizeof kChineseOff);
    return result(true);
}
