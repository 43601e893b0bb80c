// The cycle pages in the real window, offscreen: Multiple "YES" hands Send and Auto Send to the
// page of the chosen kind; real runs over socat ptys and loopback printers, with the bytes
// checked; failures shown on the window thread after Auto Send went off; closing the window
// during a run. No test sends to the network page's default addresses: each sets its own
// loopback addresses before anything is sent.

#include "CDialog_NetCirculateSend.h"
#include "ComCycleRows.h"
#include "ControlIds.h"
#include "CyclePageRun.h"
#include "DailyLogLines.h"
#include "IpAddressEdit.h"
#include "LoopbackPrinter.h"
#include "TempDir.h"
#include "WebFixture.h"
#include "WindowBench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QTableView* ComList(const WindowBench& b) {
    return b.window->findChild<QTableView*>(ControlName(ControlId::ComCycleList));
}
QCheckBox* SlotBox(const WindowBench& b, int slot) {
    return b.window->findChild<QCheckBox*>(NetSlotName(ControlId::kNetSlotBoxes[slot - 1]));
}
IpAddressEdit* SlotAddress(const WindowBench& b, int slot) {
    return b.window->findChild<IpAddressEdit*>(NetSlotName(ControlId::NetFirstAddress + slot - 1));
}

// A click on a row's port name: the row is selected.
void ClickRow(QTableView* list, int row) {
    const QRect cell = list->visualRect(list->model()->index(row, ComCycleRows::ComColumn));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// A click on a row's check box.
void ClickTick(QTableView* list, int row) {
    const QModelIndex index = list->model()->index(row, ComCycleRows::IndexColumn);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.displayAlignment = Qt::AlignCenter;
    const QRect box =
        list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

bool Ticked(QTableView* list, int row) {
    return list->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

QString Param(QTableView* list, int row) {
    return list->model()->index(row, ComCycleRows::ParamColumn).data().toString();
}

void SetInterval(const WindowBench& b, const QString& ms) {
    auto* interval = b.Control<QLineEdit>(ControlId::Interval);
    interval->selectAll();
    WindowBench::TypeInto(interval, ms);
}

// A repeat run's cycles as a target got them: "--->current count is: N, time is: HH:MM:SS<---\n"
// then the data, N counting from 1.
void ExpectCycles(const std::string& got, const std::string& data, int cycles) {
    std::string pattern;
    for (int n = 1; n <= cycles; ++n)
        pattern += "--->current count is: " + std::to_string(n) +
                   ", time is: \\d\\d:\\d\\d:\\d\\d<---\\n" + data;
    EXPECT_TRUE(QRegularExpression(QString::fromStdString("^" + pattern + "$"))
                    .match(QString::fromLatin1(got.c_str()))
                    .hasMatch())
        << got;
}

constexpr std::size_t kHeaderSize = 47; // the header of cycles 1 to 9

} // namespace

TEST(WindowCycle, ComCyclePageSendsToTheTickedPortsWithTheirOwnSettings) {
    WindowBench b(3);
    b.Open();
    auto* list = ComList(b);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isEnabled());
    b.Choose(ControlId::Multiple, 1); // Multiple "YES" with the first serial port chosen
    auto* tabs = b.Control<QTabWidget>(ControlId::Pages);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Com Cycle");
    ASSERT_TRUE(list->isEnabled());
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_FALSE(b.Control(ControlId::Send)->isEnabled());
    EXPECT_FALSE(b.Control(ControlId::AutoSend)->isEnabled());
    EXPECT_FALSE(b.Control(ControlId::Baud)->isEnabled()); // no row selected yet

    // Ticks by mouse and by keyboard enable Send and Auto Send.
    ClickTick(list, 0);
    EXPECT_TRUE(Ticked(list, 0));
    ClickRow(list, 2);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(Ticked(list, 2));
    EXPECT_FALSE(Ticked(list, 1));
    EXPECT_TRUE(b.Control(ControlId::Send)->isEnabled());
    EXPECT_TRUE(b.Control(ControlId::AutoSend)->isEnabled());

    // The selected row's settings show in the console's combos, and edits there go back to it.
    ClickRow(list, 0);
    auto* baud = b.Control<QComboBox>(ControlId::Baud);
    ASSERT_TRUE(baud->isEnabled());
    EXPECT_EQ(baud->currentText(), "9600");
    EXPECT_EQ(b.Control<QComboBox>(ControlId::StopBits)->currentText(), "1");
    b.Choose(ControlId::Baud, 4); // 19200
    EXPECT_EQ(Param(list, 0), "19200,N,8,1, 0");
    EXPECT_EQ(Param(list, 2), "9600,N,8,1");
    ClickRow(list, 2);
    EXPECT_EQ(baud->currentText(), "9600");
    ClickRow(list, 0);
    EXPECT_EQ(baud->currentText(), "19200");

    // A once run: the text once to each ticked port, no header; the middle port gets nothing.
    PtyPeer first(b.pairs[0]->b()), middle(b.pairs[1]->b()), last(b.pairs[2]->b());
    b.Click(ControlId::HexSend); // ASCII
    WindowBench::TypeInto(b.Control(ControlId::SendPane), "AB");
    b.Click(ControlId::Send);
    EXPECT_EQ(WindowBench::Exactly(first, 2), "AB");
    EXPECT_EQ(WindowBench::Exactly(last, 2), "AB");

    // A repeat run: numbered headers, the list held still until Auto Send goes off.
    SetInterval(b, "200");
    b.Click(ControlId::AutoSend);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_FALSE(b.Control(ControlId::Send)->isEnabled());
    b.Choose(ControlId::Baud,
             5); // an edit meanwhile is kept for the next run; the list stays still
    EXPECT_EQ(Param(list, 0), "38400,N,8,1, 0");
    EXPECT_FALSE(list->isEnabled());
    const std::size_t twoCycles = 2 * (kHeaderSize + 2);
    const std::string firstGot = WindowBench::Collect(first, twoCycles);
    const std::string lastGot = WindowBench::Collect(last, twoCycles);
    b.Click(ControlId::AutoSend);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_TRUE(b.Control(ControlId::Send)->isEnabled());
    ExpectCycles(firstGot, "AB", 2);
    ExpectCycles(lastGot, "AB", 2);
    EXPECT_EQ(middle.readQuiet(300), "");
    EXPECT_TRUE(b.prompts.messages.isEmpty());
}

// A row's flow control is the one the row shows, and the port is sent with it: XON/XOFF on a
// row once read ", 0" and the port ran with both handshakes.
TEST(WindowCycle, ARowsFlowControlIsShownAndUsed) {
    WindowBench b(2);
    b.Open();
    b.Choose(ControlId::Multiple, 1);
    auto* list = ComList(b);
    ClickTick(list, 0);
    ClickRow(list, 0);
    b.Choose(ControlId::Baud, 4); // 19200
    b.Choose(ControlId::Flow, 1); // XON/XOFF
    EXPECT_EQ(Param(list, 0), "19200,N,8,1, 1");
    EXPECT_EQ(Param(list, 1), "9600,N,8,1");
    PtyPeer printer(b.pairs[0]->b());
    b.Click(ControlId::HexSend);
    WindowBench::TypeInto(b.Control(ControlId::SendPane), "F");
    b.Click(ControlId::Send);
    EXPECT_EQ(WindowBench::Exactly(printer, 1), "F");
    termios t{};
    const int fd = ::open(b.pairs[0]->a().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
}

TEST(WindowCycle, AFailedPortStopsTheRepeatRunBeforeItsMessageComesUp) {
    WindowBench b(2);
    b.Open();
    b.Choose(ControlId::Multiple, 1);
    auto* list = ComList(b);
    ClickTick(list, 0);
    ClickTick(list, 1);
    b.Click(ControlId::HexSend);
    WindowBench::TypeInto(b.Control(ControlId::SendPane), "Z");
    struct Seen {
        bool windowThread, autoSendTicked, listEnabled;
    };
    std::vector<Seen> seen;
    b.prompts.onMessage = [&](const QString&) {
        seen.push_back({QThread::currentThread() == qApp->thread(),
                        b.Control<QCheckBox>(ControlId::AutoSend)->isChecked(), list->isEnabled()});
    };
    PtyPeer first(b.pairs[0]->b());
    b.pairs[1]->stop(); // the second port is gone (its row stays until the list is rebuilt)
    b.Click(ControlId::AutoSend);
    EXPECT_TRUE(WindowBench::WaitFor([&] { return !b.prompts.messages.isEmpty(); }));
    EXPECT_EQ(b.prompts.messages, QStringList{QString::fromStdString(
                                      b.pairs[1]->a() + " Open failed.\n" +
                                      "The port did not open: No such file or directory")});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].windowThread);
    EXPECT_FALSE(seen[0].autoSendTicked);
    EXPECT_TRUE(seen[0].listEnabled);
    ExpectCycles(first.readQuiet(300), "Z", 1); // one cycle, then the run stopped
    EXPECT_FALSE(b.Core().AutoSendOn());
}

TEST(WindowCycle, ComCycleRowsFollowAPortThatGoesAway) {
    WindowBench b(3);
    b.Open();
    b.Choose(ControlId::Multiple, 1);
    auto* list = ComList(b);
    ClickTick(list, 2);
    ClickRow(list, 1);
    b.Choose(ControlId::Baud, 5); // 38400 for the second port
    // The first port leaves the list; the device watcher sees the dev root change.
    b.extraPorts.reset();
    b.extraPorts = std::make_unique<ScopedEnv>("PORTWISE_EXTRA_PORTS",
                                               b.pairs[1]->a() + ":" + b.pairs[2]->a());
    WriteFileBytes(b.tree.dev() + "/ttyUSB7", "");
    EXPECT_TRUE(WindowBench::WaitFor([&] { return list->model()->rowCount() == 2; }));
    EXPECT_EQ(list->model()->index(0, 1).data().toString().toStdString(), b.pairs[1]->a());
    EXPECT_FALSE(Ticked(list, 0));
    EXPECT_TRUE(Ticked(list, 1));
    EXPECT_EQ(Param(list, 0), "38400,N,8,1, 0");
    EXPECT_TRUE(list->selectionModel()->isRowSelected(0));
    EXPECT_TRUE(b.Control(ControlId::Send)->isEnabled());
}

TEST(WindowCycle, NetCyclePageShowsItsDialogUntilACycleReachedAllThenLogs) {
    LoopbackPrinter printerA("127.0.91.1"), printerB("127.0.91.2");
    ASSERT_TRUE(printerA.ok() && printerB.ok());
    const std::string refused = "127.0.91.3"; // nothing listens there
    TempDir saves;
    WindowBench b;
    b.Open();
    b.prompts.folders = {QString::fromStdString(saves.path())};
    b.Click(ControlId::Modify); // the save folder, where the daily log goes
    b.Choose(ControlId::Port, b.Control<QComboBox>(ControlId::Port)->count() - 1);
    b.Choose(ControlId::Multiple, 1);
    auto* tabs = b.Control<QTabWidget>(ControlId::Pages);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Net Cycle");
    for (int slot = 1; slot <= 8; ++slot) {
        EXPECT_EQ(SlotAddress(b, slot)->Address(), QString("192.168.1.%1").arg(110 + slot));
        EXPECT_TRUE(SlotBox(b, slot)->isEnabled());
        EXPECT_FALSE(SlotAddress(b, slot)->isEnabled());
    }
    EXPECT_FALSE(b.Control(ControlId::Send)->isEnabled());
    EXPECT_FALSE(b.Control(ControlId::AutoSend)->isEnabled());
    const auto useSlot = [&](int slot, const std::string& address) {
        QTest::mouseClick(SlotBox(b, slot), Qt::LeftButton);
        ASSERT_TRUE(SlotAddress(b, slot)->isEnabled());
        WindowBench::TypeInto(SlotAddress(b, slot), QString::fromStdString(address));
        ASSERT_EQ(SlotAddress(b, slot)->Address().toStdString(), address);
    };
    useSlot(1, refused);
    useSlot(2, printerA.address());
    EXPECT_TRUE(b.Control(ControlId::Send)->isEnabled());
    EXPECT_TRUE(b.Control(ControlId::AutoSend)->isEnabled());
    b.Click(ControlId::HexSend);
    WindowBench::TypeInto(b.Control(ControlId::SendPane), "Hi");
    SetInterval(b, "200");

    // No cycle has reached all its printers yet: the failure stops the run and shows.
    struct Seen {
        bool autoSendTicked, boxesEnabled;
    };
    std::vector<Seen> seen;
    b.prompts.onMessage = [&](const QString&) {
        seen.push_back(
            {b.Control<QCheckBox>(ControlId::AutoSend)->isChecked(), SlotBox(b, 1)->isEnabled()});
    };
    b.Click(ControlId::AutoSend);
    EXPECT_TRUE(WindowBench::WaitFor([&] { return !b.prompts.messages.isEmpty(); }));
    // The box says why, not only that.
    ASSERT_EQ(b.prompts.messages.size(), 1);
    EXPECT_TRUE(b.prompts.messages[0].startsWith(QString::fromStdString(
        refused + " Creat connection failed.\nThe printer's web server did not answer: ")))
        << b.prompts.messages[0].toStdString();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].autoSendTicked);
    EXPECT_TRUE(seen[0].boxesEnabled);
    EXPECT_TRUE(printerA.jobs().empty()); // the printers after the failed one were not tried

    // A once run that reaches both printers; from then on failures go to the daily log.
    QTest::mouseClick(SlotBox(b, 1), Qt::LeftButton);
    useSlot(5, printerB.address());
    b.Click(ControlId::Send);
    ASSERT_TRUE(printerA.waitForEndedJobs(1, 10000));
    ASSERT_TRUE(printerB.waitForEndedJobs(1, 10000));
    EXPECT_EQ(printerA.endedBytes(), "Hi");
    EXPECT_EQ(printerB.endedBytes(), "Hi");

    // (Auto Send while the once run's worker is still finishing would carry on its targets.)
    auto* page = b.window->findChild<CDialog_NetCirculateSend*>();
    EXPECT_TRUE(WindowBench::WaitFor([&] { return !page->PageRun()->WorkerAlive(); }));
    QTest::mouseClick(SlotBox(b, 1), Qt::LeftButton); // the refused address again
    b.Click(ControlId::AutoSend);
    EXPECT_FALSE(SlotBox(b, 1)->isEnabled());
    EXPECT_TRUE(WindowBench::WaitFor([&] { return printerB.jobs().size() >= 3; }));
    b.Click(ControlId::AutoSend);
    EXPECT_TRUE(SlotBox(b, 1)->isEnabled());
    ASSERT_TRUE(printerB.waitForEndedJobs(3, 10000));
    const auto jobs = printerB.jobs();
    ExpectCycles(jobs[1].bytes() + jobs[2].bytes(), "Hi", 2);
    EXPECT_EQ(b.prompts.messages.size(), 1); // no further box

    const QStringList logs = QDir(QString::fromStdString(saves.path())).entryList({"*.txt"});
    ASSERT_EQ(logs.size(), 1);
    QFile log(QString::fromStdString(saves.path()) + "/" + logs[0]);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    for (const QString& line : lines)
        EXPECT_EQ(WithoutLogTimes(line.toStdString()), refused + " Creat connection failed.\n");

    // The next start has the addresses the user set and the network entry chosen, also in the
    // other language.
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "Chinese" : "English");
        b.Close();
        std::unique_ptr<ChineseTexts> zh;
        if (chinese)
            zh = std::make_unique<ChineseTexts>();
        b.Open();
        auto* port = b.Control<QComboBox>(ControlId::Port);
        EXPECT_EQ(port->currentIndex(), port->count() - 1) << port->currentText().toStdString();
        EXPECT_EQ(SlotAddress(b, 1)->Address().toStdString(), refused);
        EXPECT_EQ(SlotAddress(b, 2)->Address().toStdString(), printerA.address());
        EXPECT_EQ(SlotAddress(b, 5)->Address().toStdString(), printerB.address());
        EXPECT_EQ(SlotAddress(b, 3)->Address(), "192.168.1.113");
    }
}

TEST(WindowCycle, ClosingTheWindowDuringARunEndsItsWorkerFirst) {
    LoopbackPrinter printer("127.0.91.4");
    ASSERT_TRUE(printer.ok());
    const std::string hanging = "127.0.91.5";
    SilentListener web(hanging, 80, true); // the web probe's connect hangs for seconds
    ASSERT_TRUE(web.ok());
    WindowBench b;
    b.Open();
    b.Choose(ControlId::Port, b.Control<QComboBox>(ControlId::Port)->count() - 1);
    b.Choose(ControlId::Multiple, 1);
    for (const auto& [slot, address] : {std::pair{1, printer.address()}, {2, hanging}}) {
        QTest::mouseClick(SlotBox(b, slot), Qt::LeftButton);
        WindowBench::TypeInto(SlotAddress(b, slot), QString::fromStdString(address));
    }
    b.Click(ControlId::HexSend);
    WindowBench::TypeInto(b.Control(ControlId::SendPane), "Q");
    b.Click(ControlId::AutoSend);
    ASSERT_TRUE(printer.waitForEndedJobs(1, 10000));
    // The worker now waits for the hanging printer; the window closes and goes away.
    b.Close();
    EXPECT_TRUE(b.prompts.messages.isEmpty()); // a stopped run's failure is not shown
    QTest::qWait(300);
    EXPECT_EQ(printer.jobs().size(), 1u);
}
