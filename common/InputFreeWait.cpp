#include "InputFreeWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <system_error>
#include <thread>

namespace {

constexpr int kPollMs = 20;

// Installed on the application for the wait: every input event and close request of the
// program is taken away before any widget sees it.
class InputSwallower : public QObject {
public:
    InputSwallower() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputSwallower() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputSwallower(const InputSwallower&) = delete;
    InputSwallower& operator=(const InputSwallower&) = delete;

    bool eventFilter(QObject*, QEvent* event) override {
        if (!event->isInputEvent() && event->type() != QEvent::Shortcut &&
            event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

void Wait(const std::function<bool()>& done, QEventLoop& loop) {
    const InputSwallower swallower;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(kPollMs);
    if (!done())
        loop.exec();
    // Input that came while waiting and is still queued goes the same way.
    QCoreApplication::processEvents();
}

} // namespace

void WaitWithoutInput(const std::function<bool()>& done) {
    QEventLoop loop;
    Wait(done, loop);
}

void RunWithoutInput(const std::function<void()>& call) {
    QEventLoop loop;
    std::atomic<bool> finished{false};
    std::thread worker;
    try {
        worker = std::thread([&] {
            call();
            finished = true;
            // Ends the wait now rather than at the next poll; a wake-up that finds the loop
            // not yet running is handled once it runs.
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        call(); // no thread to be had: the window waits as it always did
        return;
    }
    Wait([&] { return finished.load(); }, loop);
    worker.join();
}
