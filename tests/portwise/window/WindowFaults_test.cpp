// Faults a technician met in the real window, each through the window as they met it: a cycle
// row's settings switching the console's own port to XON/XOFF, a lost port left "open", Print
// Test with a cycle page in charge, Qt's own texts in English under a Chinese window, the focus
// handed to the pin, and an interval cut to nine digits.

#include "ElidedLabel.h"
#include "QtConsolePrompts.h"
#include "WindowBench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString StatusText(const WindowBench& b) {
    return b.Control<ElidedLabel>(ControlId::Status)->Text();
}

QString ComboText(const WindowBench& b, int id) {
    return b.Control<QComboBox>(id)->currentText();
}

// Every byte value once: what a printer's binary answer (a picture, a status block) may hold.
std::string EveryByte() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}

} // namespace

TEST(WindowFaults, ACycleRowNeverSwitchesTheConsolesOwnPortToXonXoff) {
    WindowBench b(2);
    b.Open();
    b.Choose(ControlId::Baud, 7); // the console's own port: 115200, no flow control

    // A cycle page in charge: its selected row's settings show, and they have no flow control.
    b.Choose(ControlId::Multiple, 1);
    auto* list = b.window->findChild<QTableView*>(ControlName(ControlId::ComCycleList));
    list->setFocus();
    list->selectRow(0);
    EXPECT_EQ(ComboText(b, ControlId::Baud), "9600");
    EXPECT_EQ(ComboText(b, ControlId::Flow), "NONE");
    b.Choose(ControlId::Baud, 4); // the row: 19200
    EXPECT_EQ(list->model()->index(0, 2).data().toString(), "19200,N,8,1, 0");

    // Sending handed back: the console's own settings, as they were.
    b.Choose(ControlId::Multiple, 0);
    EXPECT_EQ(ComboText(b, ControlId::Baud), "115200");
    EXPECT_EQ(ComboText(b, ControlId::Flow), "NONE");

    // And so every byte comes through, 11h and 13h too.
    PtyPeer printer(b.pairs[0]->b());
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(b.Core().PortOpen());
    EXPECT_EQ(StatusText(b).toStdString(),
              b.pairs[0]->a() + " OPENED,115200,N,8,1; CTS=0 DSR=0 RLSD=0");
    ASSERT_TRUE(printer.write(EveryByte()));
    EXPECT_TRUE(WindowBench::WaitFor([&] { return b.Core().RxCount() >= 256; }));
    QTest::qWait(100);
    EXPECT_EQ(b.Core().RxCount(), 256);
    b.Click(ControlId::OpenPort);

    // The settings file keeps the console's own, also when closed while a page is in charge.
    b.Choose(ControlId::Multiple, 1);
    list->setFocus();
    list->selectRow(1);
    b.Choose(ControlId::Flow, 2); // the row's flow control, not the console's
    b.Close();
    const std::string file = ReadFileBytes(b.home.file("settings/Portwise.ini"));
    EXPECT_EQ(file.substr(file.find('\n') + 1, 15), "115200,N,8,1, 0");

    // Flow control in use shows in the status line.
    b.Open();
    b.Choose(ControlId::Flow, 1);
    b.Click(ControlId::OpenPort);
    EXPECT_EQ(StatusText(b).toStdString(),
              b.pairs[0]->a() + " OPENED,115200,N,8,1,XON/XOFF; CTS=0 DSR=0 RLSD=0");
}

TEST(WindowFaults, APortThatGoesAwayIsClosedAndSaysWhichAndWhy) {
    WindowBench b;
    b.Open();
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(b.Core().PortOpen());
    auto* lamp = b.Control<QLabel>(ControlId::Lamp);
    EXPECT_EQ(lamp->toolTip(), "The port is open");

    // The pty's other side ends, as an unplugged adapter's does: no send, no wait.
    const QString port = QString::fromStdString(b.pairs[0]->a());
    b.pairs[0]->stop();
    ASSERT_TRUE(WindowBench::WaitFor([&] { return !b.Core().PortOpen(); }, 5000));
    const QString lost = port + " was lost: it hung up (unplugged, or its other end went away).";
    EXPECT_EQ(StatusText(b), "Port closed. " + lost);
    EXPECT_EQ(lamp->toolTip(), "The port is closed");
    EXPECT_EQ(b.Control<QAbstractButton>(ControlId::OpenPort)->text(), "Open\nPort");
    EXPECT_TRUE(b.Control(ControlId::Port)->isEnabled());
    QTest::qWait(300);
    EXPECT_EQ(b.prompts.messages, QStringList{"Connection has been broken!\n" + lost});
}

TEST(WindowFaults, PrintTestIsTheConsolesOwnAndOffWhileACyclePageSends) {
    WindowBench b;
    b.Open();
    b.Choose(ControlId::Multiple, 1);
    auto* list = b.window->findChild<QTableView*>(ControlName(ControlId::ComCycleList));
    list->setFocus();
    list->selectRow(0);
    QTest::keyClick(list, Qt::Key_Space); // ticked: Send goes to the page
    EXPECT_TRUE(b.Control(ControlId::Send)->isEnabled());
    EXPECT_FALSE(b.Control(ControlId::PrintTest)->isEnabled());
    b.Choose(ControlId::Multiple, 0);
    b.Click(ControlId::OpenPort);
    EXPECT_TRUE(b.Control(ControlId::PrintTest)->isEnabled());
}

TEST(WindowFaults, MessageBoxesAreChineseWithAWarningSignAndADialogsFrame) {
    ChineseTexts zh;
    ASSERT_TRUE(zh.ok());
    WindowBench b;
    CPortwiseDlg& w = b.Open();
    QtConsolePrompts prompts(&w);
    QString okText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowFlags flags;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            okText = box->button(QMessageBox::Ok)->text();
            icon = box->icon();
            flags = box->windowFlags();
            box->accept();
        }
    });
    QTimer::singleShot(5000, [] { // never left waiting for a click
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    prompts.Message(QString::fromUtf8("连接已经断开！"));
    EXPECT_EQ(okText, QString::fromUtf8("确定")); // Qt's own text, in the window's language
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

TEST(WindowFaults, TheFocusStaysWithSendFileWhileItsFileGoesOut) {
    WindowBench b;
    CPortwiseDlg& w = b.Open();
    PtyPeer printer(b.pairs[0]->b());
    b.Click(ControlId::OpenPort);
    const std::string data(20000, 'x');
    const std::string path = b.home.file("ticket.bin");
    WriteFileBytes(path, data);
    b.prompts.files = {QString::fromStdString(path)};
    b.Click(ControlId::Browse);
    b.Click(ControlId::HexSend); // the file's bytes as they are

    // By keyboard: Space on Send File, and Space again while the file goes out.
    QWidget* sendFile = b.Control(ControlId::SendFile);
    sendFile->setFocus();
    WindowBench::Key(Qt::Key_Space);
    EXPECT_FALSE(sendFile->isEnabled());
    EXPECT_NE(QApplication::focusWidget(), b.Control(ControlId::Pin));
    if (QApplication::focusWidget())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    else
        QTest::keyClick(&w, Qt::Key_Space);
    EXPECT_FALSE(b.Core().Controls().topmost); // the window is not pinned
    EXPECT_EQ(WindowBench::Collect(printer, data.size()).size(), data.size());
    // Done: the focus is back on Send File.
    EXPECT_TRUE(WindowBench::WaitFor([&] { return sendFile->isEnabled(); }));
    EXPECT_EQ(QApplication::focusWidget(), sendFile);
}

TEST(WindowFaults, TheIntervalIsTakenWholeOrRefusedNeverCut) {
    WindowBench b;
    b.Open();
    b.Click(ControlId::OpenPort); // the interval is Auto Send's
    auto* interval = b.Control<QLineEdit>(ControlId::Interval);
    for (const char* typed : {"1500000000", "2147483647"}) {
        interval->selectAll();
        WindowBench::TypeInto(interval, typed);
        EXPECT_EQ(interval->text(), typed);
        EXPECT_EQ(b.Core().CycleMs(), QString(typed).toInt()) << typed;
    }
    // One digit more than an interval can hold is refused: the field shows what is used.
    interval->selectAll();
    WindowBench::TypeInto(interval, "2147483648");
    EXPECT_EQ(interval->text(), "214748364");
    EXPECT_EQ(b.Core().CycleMs(), 214748364);
    WindowBench::TypeInto(interval, "0");
    EXPECT_EQ(interval->text(), "2147483640");
    EXPECT_EQ(b.Core().CycleMs(), 2147483640);

    // And so it comes back at the next start.
    b.Close();
    b.Open();
    EXPECT_EQ(b.Core().CycleMs(), 2147483640);
}
