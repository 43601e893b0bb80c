// The window's shape: it fits a small screen in both languages, the receive pane shows the
// core's lines at whatever width the window has (so its automatic clear counts what is seen),
// what the window grows by goes to the panes and the page area, and it comes back as it was.

#include "ComCycleRows.h"
#include "ElidedLabel.h"
#include "ReceivePaneView.h"
#include "WindowBench.h"

#include <QPlainTextEdit>
#include <QTableView>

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

TEST(WindowLook, ThePanesAndThePageAreaTakeWhatTheWindowGrowsBy) {
    WindowBench b(2);
    CPortwiseDlg& w = b.Open();
    b.Choose(ControlId::Multiple, 1); // the serial ports' list on the page area
    auto* tabs = b.Control(ControlId::Pages);
    auto* list = w.findChild<QTableView*>(ControlName(ControlId::ComCycleList));
    auto* baud = b.Control(ControlId::Baud);
    auto* sendPane = b.Control(ControlId::SendPane);
    w.resize(w.minimumSizeHint());
    QTest::qWait(50);
    const int tabsNarrow = tabs->width(), baudNarrow = baud->width();
    const int sendLow = sendPane->height();

    // The same growth from the smallest size as before the receive groups took two rows.
    w.resize(1280, 940);
    QTest::qWait(50);
    EXPECT_GT(tabs->width(), tabsNarrow + 150);
    EXPECT_EQ(baud->width(), baudNarrow); // combos at their natural width
    EXPECT_GT(sendPane->height(), sendLow + 30);
    // At 1280 pixels the port names read in full.
    const QString name = list->model()->index(0, ComCycleRows::ComColumn).data().toString();
    EXPECT_GE(list->columnWidth(ComCycleRows::ComColumn),
              list->fontMetrics().horizontalAdvance(name))
        << name.toStdString();
}

TEST(WindowLook, TheWindowComesBackWithItsSizeAndPlace) {
    WindowBench b;
    CPortwiseDlg& w = b.Open();
    w.move(20, 30);
    w.resize(790, 720);
    QTest::qWait(50);
    b.Close();
    CPortwiseDlg& again = b.Open();
    EXPECT_EQ(again.pos(), QPoint(20, 30));
    EXPECT_EQ(again.size(), QSize(790, 720));
}

// At the smallest size the status line's sentences and the save folder are read whole, in both
// languages: they were cut to "Waiting for it to..." and "/tmp...ents".
TEST(WindowLook, TheStatusLineAndTheSaveFolderAreReadWholeAtTheSmallestSize) {
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        std::unique_ptr<ChineseTexts> zh;
        if (chinese)
            zh = std::make_unique<ChineseTexts>();
        WindowBench b;
        CPortwiseDlg& w = b.Open();
        w.resize(w.minimumSizeHint());
        b.prompts.folders = {QString::fromStdString(b.home.file("Receipts"))};
        b.Click(ControlId::Modify);
        b.Click(ControlId::Reconnect);
        b.Click(ControlId::OpenPort);
        ASSERT_TRUE(b.Core().PortOpen());
        b.pairs[0]->stop();
        ASSERT_TRUE(WindowBench::WaitFor([&] { return b.Core().WaitingToReconnect(); }));
        QTest::qWait(50);
        for (const int id : {ControlId::Status, ControlId::SavePath}) {
            auto* label = b.Control<ElidedLabel>(id);
            // Wrapped lines lose their blanks at the breaks: compared without any.
            EXPECT_EQ(label->ShownLines().join("").remove(' '), QString(label->Text()).remove(' '))
                << label->Text().toStdString();
        }
        if (qEnvironmentVariableIsSet("PORTWISE_SHOTS_DIR"))
            w.grab().save(qEnvironmentVariable("PORTWISE_SHOTS_DIR") +
                          (chinese ? "/smallest-lost-zh.png" : "/smallest-lost.png"));
    }
}
