/*
 * Blocks the caller in a nested event loop until a predicate holds, while an application-wide
 * filter swallows input. InputDiscarder consumes mouse, wheel, key, shortcut, touch, tablet,
 * context-menu and close events, so they never reach a widget; every other event passes on. A 20
 * ms timer asks the predicate and quits the loop once it is true.
 */
#include "ModalWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace {
class InputDiscarder : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
        case QEvent::Close:
            // Ignoring the close event, as well as filtering it, keeps the window open.
            event->ignore();
            return true;
        default:
            return false;
        }
    }
};
} // namespace

void WaitDiscardingInput(const std::function<bool()>& finished) {
    InputDiscarder discarder;
    QCoreApplication::instance()->installEventFilter(&discarder);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (finished())
            loop.quit();
    });
    check.start(20);
    // When the work has already finished, the loop is skipped entirely.
    if (!finished())
        loop.exec();
    // Input that arrived while waiting but is not dispatched yet goes the same way.
    QCoreApplication::processEvents();
    // The filter lives on the stack, so it is removed before this function returns and destroys
    // it.
    QCoreApplication::instance()->removeEventFilter(&discarder);
}
