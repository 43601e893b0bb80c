#include "ConsolePort.h"

#include "PortFailureReasons.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace {
// The link's workers end as soon as the link is closed; this bounds the wait for one that is
// stuck in a system call.
constexpr auto kWorkerEndWait = std::chrono::seconds(2);
} // namespace

ConsolePort::ConsolePort(ConsoleLinkSink::NotificationHandler onNotification,
                         ConsoleLinkSink::BytesHandler onBytes)
    : onNotification_(std::move(onNotification)), onBytes_(std::move(onBytes)) {}

ConsolePort::~ConsolePort() {
    RetireSink();
    link_.ClosePort();
    // A worker handing over a last report waits for this thread: let it through (the retired
    // sink drops the report), so the last reference to the sink goes here, on its own thread.
    const auto until = std::chrono::steady_clock::now() + kWorkerEndWait;
    while (link_.RunningWorkers() > 0 && std::chrono::steady_clock::now() < until) {
        if (retired_)
            retired_->HandOverWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::shared_ptr<ConsoleLinkSink> ConsolePort::NewSink() {
    RetireSink();
    sink_ = std::make_shared<ConsoleLinkSink>(onNotification_, onBytes_);
    return sink_;
}

void ConsolePort::RetireSink() {
    if (!sink_)
        return;
    sink_->Deactivate();
    retired_ = std::move(sink_);
}

template <typename OpenCall> bool ConsolePort::OpenWith(OpenCall open) {
    parallelUnreported_ = 0;
    if (open(NewSink()))
        return true;
    RetireSink();
    return false;
}

bool ConsolePort::Open(const PortChoice& c, uint32_t eventMask) {
    bool opened = false;
    switch (c.kind) {
    case LinkKind::Serial:
        opened = OpenWith([&](std::shared_ptr<ConsoleLinkSink> sink) {
            const SerialSettings& s = c.serial;
            return link_.OpenComPort(std::move(sink), c.device, s.baudRate, s.parity, s.dataBits,
                                     s.stopBits, s.flowControl, eventMask, c.dtr ? 1 : 0,
                                     c.rts ? 1 : 0);
        });
        break;
    case LinkKind::Parallel:
        opened = OpenWith([&](std::shared_ptr<ConsoleLinkSink> sink) {
            return link_.OpenLptPort(std::move(sink), c.device);
        });
        break;
    case LinkKind::Usb:
        opened = OpenWith([&](std::shared_ptr<ConsoleLinkSink> sink) {
            return link_.OpenUsbPort(std::move(sink), c.device);
        });
        break;
    default:
        opened = OpenNetwork(c.device, c.tcpPort);
        break;
    }
    if (opened)
        opened_ = c;
    return opened;
}

// Only when it is shown: a busy port's holder is looked for through /proc, too slow for every
// try of a reconnect.
QString ConsolePort::WhyFailed(const PortChoice& c) const {
    return WhyOpenFailed(link_, c.device, c.tcpPort);
}

bool ConsolePort::OpenNetwork(const std::string& address, int port) {
    return OpenWith([&](std::shared_ptr<ConsoleLinkSink> sink) {
        bool opened = false;
        const std::function<void()> run = [&] {
            opened = link_.OpenNetPort(std::move(sink), address, port);
        };
        // The web probe and the connect may take many seconds.
        opening_ = true;
        if (slowCalls_)
            slowCalls_(run);
        else
            run();
        opening_ = false;
        return opened;
    });
}

void ConsolePort::Close() {
    RetireSink();
    link_.ClosePort();
    parallelUnreported_ = 0;
}

bool ConsolePort::Queue(const uint8_t* data, std::size_t count) {
    const bool parallel = link_.Kind() == LinkKind::Parallel && count > 0;
    if (parallel)
        ++parallelUnreported_;
    const bool queued = link_.QueueSend(data, count);
    if (parallel && !queued)
        --parallelUnreported_;
    return queued;
}

bool ConsolePort::WriteReported() {
    if (link_.Kind() != LinkKind::Parallel)
        return true;
    parallelUnreported_ = std::max(0, parallelUnreported_ - 1);
    if (parallelUnreported_ > 0)
        return true;
    RetireSink();
    link_.ClosePort();
    if (link_.OpenLptPort(NewSink(), opened_.device))
        return true;
    // What is no longer a device node is as gone as a node that is not there.
    reopenErrno_ = link_.LastOpenFailure().err ? link_.LastOpenFailure().err : ENODEV;
    RetireSink();
    return false;
}

bool ConsolePort::HoldNotification(uint32_t msg, uint32_t wParam) {
    if (!opening_)
        return false;
    held_.reports.push_back({false, msg, wParam, {}});
    return true;
}

bool ConsolePort::HoldBytes(const uint8_t* data, std::size_t count, int64_t msecs) {
    if (!opening_)
        return false;
    held_.reports.push_back(
        {true, 0, 0, std::string(reinterpret_cast<const char*>(data), count), msecs});
    return true;
}

bool ConsolePort::HoldMessage(const QString& text) {
    if (!opening_)
        return false;
    held_.messages << text; // no box over a window that takes no input
    return true;
}

bool ConsolePort::HoldDeviceChange() {
    if (!opening_)
        return false;
    held_.deviceChange = true; // the list changes once the open is complete
    return true;
}

ConsolePort::Held ConsolePort::TakeHeld() {
    return std::exchange(held_, {});
}
