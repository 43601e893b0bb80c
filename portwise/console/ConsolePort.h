#pragma once
// The console's own port: one open link at a time with the sink that carries its reports to
// the window's thread, and what the link says while a slow open (a network printer's web probe
// and connect) runs: those reports, the console's messages and device changes are held and
// given back in order once the open is complete.
//
// Thread: the window's. The link's workers reach the handlers through the sink only.

#include "CommonUtils.h"
#include "ConsoleLinkSink.h"
#include "SerialSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the console opens: a port-list entry of a kind, with what that kind needs.
struct PortChoice {
    LinkKind kind = LinkKind::None;
    QString entry;      // the port list's text ("/dev/ttyUSB0", "USB1", "Ethernet")
    std::string device; // serial or parallel path, USB identity, or IPv4 address
    SerialSettings serial{9600, 'N', 8, 1, 0}; // serial: the line settings and the two lines
    bool dtr = true;
    bool rts = true;
    int tcpPort = 9100; // network
};

class ConsolePort {
public:
    // Runs a call that may take seconds; without a runner it runs at once.
    using SlowCallRunner = std::function<void(const std::function<void()>& call)>;

    // What the link reported while an open ran, in arrival order.
    struct HeldReport {
        bool bytes = false; // the bytes of one read (data), else a notification (msg, wParam)
        uint32_t msg = 0;
        uint32_t wParam = 0;
        std::string data;
        int64_t msecs = 0; // when the bytes came
    };
    struct Held {
        std::vector<HeldReport> reports;
        QStringList messages;
        bool deviceChange = false;
    };

    // The handlers run on this thread for every report of the open link.
    ConsolePort(ConsoleLinkSink::NotificationHandler onNotification,
                ConsoleLinkSink::BytesHandler onBytes);
    // Closes the link and waits (bounded) until its workers let go of it, so that nothing of
    // this port outlives it.
    ~ConsolePort();
    ConsolePort(const ConsolePort&) = delete;
    ConsolePort& operator=(const ConsolePort&) = delete;

    void SetSlowCallRunner(SlowCallRunner runner) { slowCalls_ = std::move(runner); }

    // Opens the choice (a network printer through the slow-call runner); each open closes
    // what was open first. False when nothing opened: WhyFailed(choice), asked at once (a busy
    // port's holder may let go), says why.
    bool Open(const PortChoice& choice, uint32_t eventMask);
    void Close();
    // What the last successful open opened.
    const PortChoice& Opened() const { return opened_; }
    QString WhyFailed(const PortChoice& choice) const;

    // Queues a send on the open link; false when it was not queued.
    bool Queue(const uint8_t* data, std::size_t count);
    // A write was reported. The parallel driver takes the next job on a fresh open: once every
    // queued request was written the port is opened again (a request queued meanwhile still
    // goes out on this open, and the reopen follows its report). False when that reopen
    // failed: the port is gone (ReopenErrno() says why) and the link is closed.
    bool WriteReported();
    int ReopenErrno() const { return reopenErrno_; }

    uint64_t QueuedBytes() const { return link_.QueuedBytes(); }
    LinkKind Kind() const { return link_.Kind(); }
    CommonUtils& Link() { return link_; }

    // While an open runs, what comes is held: true when it was.
    bool HoldNotification(uint32_t msg, uint32_t wParam);
    bool HoldBytes(const uint8_t* data, std::size_t count, int64_t msecs);
    bool HoldMessage(const QString& text);
    bool HoldDeviceChange();
    // What was held, handed over once; nothing is held afterwards.
    Held TakeHeld();

private:
    std::shared_ptr<ConsoleLinkSink> NewSink();
    void RetireSink();
    template <typename OpenCall> bool OpenWith(OpenCall open);
    bool OpenNetwork(const std::string& address, int port);

    ConsoleLinkSink::NotificationHandler onNotification_;
    ConsoleLinkSink::BytesHandler onBytes_;
    CommonUtils link_;
    std::shared_ptr<ConsoleLinkSink> sink_;
    std::shared_ptr<ConsoleLinkSink> retired_; // the last open's, while its workers may end
    SlowCallRunner slowCalls_;
    PortChoice opened_;
    int reopenErrno_ = 0;
    int parallelUnreported_ = 0; // requests on a parallel link whose write is not reported yet
    bool opening_ = false;
    Held held_;
};
