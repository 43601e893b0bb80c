/*
 * Runs the link workers' reports on the relay's thread. A report made on that thread runs at once.
 * A worker's report is queued to the relay, and the worker blocks until it has run. A deactivated
 * sink drops each one.
 */
#include "ConsoleLinkSink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

ConsoleLinkSink::ConsoleLinkSink(NotificationHandler onNotification, BytesHandler onBytes)
    : relay_(new QObject), onNotification_(std::move(onNotification)),
      onBytes_(std::move(onBytes)) {}

ConsoleLinkSink::~ConsoleLinkSink() = default;

void ConsoleLinkSink::RelayDeleter::operator()(QObject* relay) const {
    // The last reference may be dropped by a worker: the relay goes on its own thread.
    if (relay->thread() == QThread::currentThread())
        delete relay;
    else
        relay->deleteLater();
}

void ConsoleLinkSink::HandOverWaiting() {
    QCoreApplication::sendPostedEvents(relay_.get(), QEvent::MetaCall);
}

template <typename F> void ConsoleLinkSink::Deliver(F&& call) {
    auto run = [this, &call] {
        if (active_)
            call();
    };
    // The blocking hand-over keeps call, data and count, all held by reference, valid until the
    // handler returns.
    if (relay_->thread() == QThread::currentThread())
        run();
    else
        QMetaObject::invokeMethod(relay_.get(), run, Qt::BlockingQueuedConnection);
}

void ConsoleLinkSink::OnLinkNotification(uint32_t msg, uint32_t wParam) {
    Deliver([&] { onNotification_(msg, wParam); });
}

void ConsoleLinkSink::OnLinkBytes(const uint8_t* data, std::size_t count) {
    // Stamped on the reporting thread, before any wait for the hand-over.
    const int64_t msecs = QDateTime::currentMSecsSinceEpoch();
    Deliver([&] { onBytes_(data, count, msecs); });
}
