#include "ConsolePort.h"

#include <algorithm>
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

template <typename Open> bool ConsolePort::OpenWith(Open open) {
    parallelUnreported_ = 0;
    if (open(NewSink()))
        return true;
    RetireSink();
    return false;
}

bool ConsolePort::OpenSerial(const std::string& path, int baud, char parity, int dataBits,
                             int stopBits, int flow, uint32_t eventMask, bool dtr, bool rts) {
    return OpenWith([&](std::shared_ptr<ConsoleLinkSink> sink) {
        return link_.OpenComPort(std::move(sink), path, baud, parity, dataBits, stopBits, flow,
                                 eventMask, dtr ? 1 : 0, rts ? 1 : 0);
    });
}

bool ConsolePort::OpenParallel(const std::string& path) {
    parallelPath_ = path;
    return OpenWith([&](std::shared_ptr<ConsoleLinkSink> sink) {
        return link_.OpenLptPort(std::move(sink), path);
    });
}

bool ConsolePort::OpenUsb(const std::string& identity) {
    return OpenWith([&](std::shared_ptr<ConsoleLinkSink> sink) {
        return link_.OpenUsbPort(std::move(sink), identity);
    });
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

void ConsolePort::WriteReported() {
    if (link_.Kind() != LinkKind::Parallel)
        return;
    parallelUnreported_ = std::max(0, parallelUnreported_ - 1);
    if (parallelUnreported_ > 0)
        return;
    RetireSink();
    link_.ClosePort();
    link_.OpenLptPort(NewSink(), parallelPath_);
}

bool ConsolePort::HoldNotification(uint32_t msg, uint32_t wParam) {
    if (!opening_)
        return false;
    held_.reports.push_back({false, msg, wParam, {}});
    return true;
}

bool ConsolePort::HoldBytes(const uint8_t* data, std::size_t count) {
    if (!opening_)
        return false;
    held_.reports.push_back({true, 0, 0, std::string(reinterpret_cast<const char*>(data), count)});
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
