// The window's shape: it fits a small screen in both languages, and the receive pane shows the
// core's lines at whatever width the window has, so its automatic clear counts what is seen.

#include "ReceivePaneView.h"
#include "WindowBench.h"

#include <QPlainTextEdit>

#include <gtest/gtest.h>

TEST(WindowLook, FitsASmallScreenInBothLanguages) {
    for (bool chinese : {false, true}) {
        std::unique_ptr<ChineseTexts> zh;
        if (chinese)
            zh = std::make_unique<ChineseTexts>();
        WindowBench b;
        CPortwiseDlg& w = b.Open();
        // A 1366 x 768 screen, or 2560 x 1440 at 200 %, less a title bar and a panel.
        const QSize smallest = w.minimumSizeHint();
        EXPECT_LE(smallest.width(), 1280) << chinese;
        EXPECT_LE(smallest.height(), 680) << chinese;
        w.resize(smallest);
        QTest::qWait(50);
        auto* pane = b.Control<ReceivePaneView>(ControlId::ReceivePane);
        EXPECT_GE(pane->Columns(), 24) << chinese;
        EXPECT_GE(pane->viewport()->height(), pane->fontMetrics().lineSpacing() * 6) << chinese;
    }
}

TEST(WindowLook, ReceivePaneShowsTheCoresLinesAtEveryWidth) {
    WindowBench b;
    CPortwiseDlg& w = b.Open();
    auto* pane = b.Control<ReceivePaneView>(ControlId::ReceivePane);
    b.Click(ControlId::HexShow); // HEX Show
    const std::string bytes(60, 'A');
    b.Core().OnReceivedBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    for (int width : {w.minimumSizeHint().width(), 900, 1400}) {
        w.resize(width, w.height());
        EXPECT_TRUE(WindowBench::WaitFor([&] {
            return b.Core().Pane().Columns() == pane->Columns() &&
                   pane->toPlainText() == b.Core().Pane().Text();
        })) << width;
        const QStringList lines = pane->toPlainText().split('\n');
        EXPECT_EQ(lines.size(), b.Core().Pane().LineCount()) << width;
        for (const QString& line : lines)
            EXPECT_LE(line.trimmed().size(), pane->Columns()) << width;
    }
}
