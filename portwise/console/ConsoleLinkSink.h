#pragma once
// The console's link sink: hands what the link's workers report to the window's thread. The
// bytes of one read go over in one blocking call, so the worker waits until the console has
// handled them (in order, each as its own received byte) without paying a thread round trip
// per byte.
//
// One object per open. Deactivate() (window thread) makes it drop whatever a late worker of
// that open still reports, so nothing of a closed link is counted against the next one. The
// object may outlive the console: the link's workers hold it until they end.

#include "LinkTypes.h"

#include <QObject>

#include <cstddef>
#include <functional>
#include <memory>

class ConsoleLinkSink : public LinkSink {
public:
    using NotificationHandler = std::function<void(uint32_t msg, uint32_t wParam)>;
    // msecs: when the read was made (since the epoch), on the worker, before the hand-over.
    using BytesHandler = std::function<void(const uint8_t* data, std::size_t count, int64_t msecs)>;

    // Created on the thread that handles the reports; the handlers run there.
    ConsoleLinkSink(NotificationHandler onNotification, BytesHandler onBytes);
    ~ConsoleLinkSink() override;
    ConsoleLinkSink(const ConsoleLinkSink&) = delete;
    ConsoleLinkSink& operator=(const ConsoleLinkSink&) = delete;

    void OnLinkNotification(uint32_t msg, uint32_t wParam) override;
    void OnLinkBytes(const uint8_t* data, std::size_t count) override;

    void Deactivate() { active_ = false; } // handling thread only
    // Lets through, on the handling thread, the reports workers are waiting to hand over (a
    // deactivated sink drops them), without running anything else of that thread's queue.
    void HandOverWaiting();

private:
    template <typename F> void Deliver(F&& call);

    struct RelayDeleter {
        void operator()(QObject* relay) const;
    };
    std::unique_ptr<QObject, RelayDeleter> relay_; // lives in the handling thread
    NotificationHandler onNotification_;
    BytesHandler onBytes_;
    bool active_ = true; // read and written on the handling thread only
};
