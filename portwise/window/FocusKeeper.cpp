/*
 * Before() records the focused widget. If After() finds that widget disabled, no longer focused
 * and inside window_, the window takes the focus and the widget is parked. A later After() hands
 * the focus back once the widget is enabled and visible, or forgets it when something else holds
 * the focus.
 */
#include "FocusKeeper.h"

#include <QApplication>

void FocusKeeper::Before() {
    focused_ = QApplication::focusWidget();
}

void FocusKeeper::After() {
    QWidget* now = QApplication::focusWidget();
    if (focused_ && !focused_->isEnabled() && focused_ != now && window_->isAncestorOf(focused_)) {
        parked_ = focused_;
        window_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (parked_ && parked_->isEnabled() && parked_->isVisible() &&
        (now == window_ || now == nullptr)) {
        parked_->setFocus(Qt::OtherFocusReason);
        parked_.clear();
    } else if (parked_ && now != window_ && now != nullptr) {
        parked_.clear(); // the user moved on
    }
}
