#pragma once
// Keeps the keyboard focus where a native dialog keeps it when the program disables the focused
// control (Send File while its file goes out, Send while auto send runs): Qt would hand the
// focus on to the next control in the tab order (the pin, whose Space then pins the window).
// Here the window itself takes it meanwhile, so keys go nowhere, and the control gets it back
// once it is enabled again, unless the user has put the focus elsewhere.
//
// Window thread only.

#include <QPointer>
#include <QWidget>

class FocusKeeper {
public:
    explicit FocusKeeper(QWidget* window) : window_(window) {}

    // Call before the program changes enabled states...
    void Before();
    // ...and after.
    void After();

private:
    QWidget* window_;
    QPointer<QWidget> focused_; // the focus before the change
    QPointer<QWidget> parked_;  // a disabled control whose focus the window holds
};
