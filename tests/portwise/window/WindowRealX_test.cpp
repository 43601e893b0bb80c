// The window on a real X server (run under Xvfb by ctest): real keyboard focus, keys that come
// through the X server (xdotool), and the stay-on-top hint on a native window.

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
