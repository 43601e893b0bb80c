// The window on a real X server (run under Xvfb by ctest): real keyboard focus, keys that come
// through the X server (xdotool), the stay-on-top hint on a native window, and the real
// program's window as the window manager is told of it (xprop).

#include "CPushPinButton.h"
#include "Process.h"
#include "WindowBench.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A key as the X server delivers it to the focused window.
void XKey(const std::string& key) {
    EXPECT_EQ(RunCommand({"xdotool", "key", "--clearmodifiers", key}).exitCode, 0) << key;
}

} // namespace

TEST(RealX, KeysFocusAndThePinOnANativeWindow) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (ctest runs this under xvfb-run)";
    WindowBench b;
    CPortwiseDlg& w = b.Open();
    PtyPeer printer(b.pairs[0]->b());
    ASSERT_TRUE(WindowBench::WaitFor(
        [&] { return QApplication::focusWidget() == b.Control(ControlId::OpenPort); }));

    // Space on the focused Open button, through the X server.
    XKey("space");
    ASSERT_TRUE(WindowBench::WaitFor([&] { return b.Core().PortOpen(); }));
    // Tab to the receive pane; a letter typed there goes to the printer, the pane keeps its text.
    XKey("Tab");
    ASSERT_TRUE(WindowBench::WaitFor(
        [&] { return QApplication::focusWidget() == b.Control(ControlId::ReceivePane); }));
    XKey("a");
    EXPECT_EQ(WindowBench::Collect(printer, 1), "a");
    EXPECT_EQ(b.Control<QPlainTextEdit>(ControlId::ReceivePane)->toPlainText(), "");
    // Esc and Enter leave the window open.
    XKey("Escape");
    XKey("Return");
    QTest::qWait(300);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(b.Core().PortOpen());

    // The pin holds the window on top and lets it go, without moving, hiding or re-creating it.
    const WId id = w.winId();
    const QPoint where = w.pos();
    auto* pin = b.Control<CPushPinButton>(ControlId::Pin);
    EXPECT_FALSE(pin->Pinned());
    EXPECT_EQ(pin->size(), QSize(16, 15));
    b.Click(ControlId::Pin);
    EXPECT_TRUE(pin->Pinned());
    EXPECT_TRUE(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    QTest::qWait(300);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.winId(), id);
    EXPECT_EQ(w.pos(), where);
    b.Click(ControlId::Pin);
    EXPECT_FALSE(pin->Pinned());
    EXPECT_FALSE(w.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.winId(), id);
    EXPECT_EQ(w.pos(), where);
}

TEST(RealX, TheProgramsWindowIsAnOrdinaryWindowNotAModalOne) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (ctest runs this under xvfb-run)";
    WindowBench b; // the program's settings folder and device tree; its window is not opened
    ChildProcess program({PORTWISE_WINDOW});
    const CommandResult found = RunCommand(
        {"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(program.pid())},
        20000);
    ASSERT_EQ(found.exitCode, 0) << found.err;
    const std::string window = found.out.substr(0, found.out.find('\n'));
    const CommandResult state = RunCommand({"xprop", "-id", window, "_NET_WM_STATE"});
    EXPECT_EQ(state.exitCode, 0) << state.err;
    // A window that is modal to nothing would keep other windows of the desktop from it.
    EXPECT_EQ(state.out.find("_NET_WM_STATE_MODAL"), std::string::npos) << state.out;
}
