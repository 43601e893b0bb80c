#pragma once
// The network kind of cycle: every ticked address in turn gets a TCP connection (after the web
// probe), the data in pieces of at most 1024 bytes, and the connection's end, all through the
// page's own link object, so no worker of the link ever uses a closed socket. What the link's
// workers hear meanwhile (received bytes, the peer's close) is dropped.
//
// Until one cycle has reached every one of its addresses, a connection failure is reported for a
// message box and ends the cycle and the run; from then on each failure goes to the daily log
// (a line of its own, headed by the time, HH:MM:SS) and the cycle goes on with the next address.

#include "CommonUtils.h"
#include "CycleSender.h"

#include <functional>
#include <string>
#include <vector>

class NetCycle : public CycleSender {
public:
    // The text of a connection failure ("%s Creat connection failed." in the user's language,
    // in the locale's encoding); called on the worker thread.
    using FailureText = std::function<std::string(const std::string& address)>;

    explicit NetCycle(FailureText failureText);

    bool BeginRun(const ConsoleSnapshot& snapshot) override;
    CycleResult SendCycle(const Bytes& data, CycleContext& context) override;
    bool FailedCycleEndsRun() const override { return true; }
    std::vector<SoakTarget> Targets(const ConsoleSnapshot& snapshot) const override;
    const char* KindName() const override { return "network"; }
    std::unique_ptr<QueryChannel> OpenQuery(std::size_t index) override;

    CycleResult SendCycleToAddresses(const Bytes& data, CycleContext& context);
    // Sends data on the link's connection: the Chinese bracket's first half and a 100 ms pause,
    // the data in pieces of at most 1024 bytes, the bracket's second half. False when the
    // connection failed (the rest of the data is dropped). sent (optional): the bytes the
    // connection took.
    bool SendAllOnSocket(const Bytes& data, std::size_t* sent = nullptr);

    // Bounds of the link, for set-ups with other needs than a printer on a LAN.
    void SetConnectTimeoutMs(int ms) { link_.SetConnectTimeoutMs(ms); }
    void SetSendTimeoutMs(int ms) { link_.SetNetSendTimeoutMs(ms); }

    // Worker thread only (or while no run is going).
    bool ReportByDialog() const { return reportByDialog_; }

    static constexpr std::size_t kPiece = 1024;
    static constexpr int kChinesePauseMs = 100;

private:
    FailureText failureText_;
    CommonUtils link_; // used by the run's worker only
    std::vector<std::string> addresses_;
    int port_ = 0;
    bool brackets_ = false;
    std::string logFolder_;
    bool reportByDialog_ = true; // lives as long as the page
};
