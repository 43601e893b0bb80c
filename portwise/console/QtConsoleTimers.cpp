/*
 * Maps each ConsoleTimer id to a single-shot precise QTimer created on its first Start, whose
 * timeout calls expired_ with that id. Stop and IsActive never create a timer.
 */
#include "QtConsoleTimers.h"

#include <algorithm>

QtConsoleTimers::QtConsoleTimers(std::function<void(ConsoleTimer)> expired)
    : expired_(std::move(expired)) {}

QTimer& QtConsoleTimers::Timer(ConsoleTimer id) {
    auto& t = timers_[id];
    if (!t) {
        t = std::make_unique<QTimer>();
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
        QObject::connect(t.get(), &QTimer::timeout, [this, id] { expired_(id); });
    }
    return *t;
}

void QtConsoleTimers::Start(ConsoleTimer id, int ms) {
    // A negative delay becomes 0, so the timer fires on a next pass of the event loop.
    Timer(id).start(std::max(0, ms));
}

void QtConsoleTimers::Stop(ConsoleTimer id) {
    if (auto it = timers_.find(id); it != timers_.end())
        it->second->stop();
}

bool QtConsoleTimers::IsActive(ConsoleTimer id) const {
    const auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}
