// The real window, offscreen, on socat ptys, loopback printers and a fake device tree, driven
// through its controls as a technician would.

#include "ElidedLabel.h"
#include "HexCodec.h"
#include "TcpPeer.h"
#include "WebFixture.h"
#include "WindowBench.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString PaneText(const WindowBench& b) {
    return b.Control<QPlainTextEdit>(ControlId::ReceivePane)->toPlainText();
}

QString StatusText(const WindowBench& b) {
    return b.Control<ElidedLabel>(ControlId::Status)->Text();
}

void TypeInto(QWidget* w, const QString& text) {
    WindowBench::TypeInto(w, text);
}

void SelectEntry(const WindowBench& b, int id, int index) {
    b.Choose(id, index);
}

} // namespace

TEST(Window, OpensSendsAndReceivesOnASerialPort) {
    WindowBench b;
    b.Open();
    PtyPeer printer(b.pairs[0]->b());
    EXPECT_FALSE(b.Control(ControlId::Send)->isEnabled());
    EXPECT_FALSE(b.Control(ControlId::CutPaper)->isEnabled()); // Cut Paper
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(b.Core().PortOpen());
    EXPECT_EQ(StatusText(b).toStdString(),
              b.pairs[0]->a() + " OPENED,9600,N,8,1; CTS=0 DSR=0 RLSD=0");
    EXPECT_EQ(b.Control<QAbstractButton>(ControlId::OpenPort)->text(), "Close\nPort");
    EXPECT_FALSE(b.Control(ControlId::Port)->isEnabled());

    // HEX text, then ASCII text, from the send pane.
    TypeInto(b.Control(ControlId::SendPane), "1B 40");
    b.Click(ControlId::Send);
    EXPECT_EQ(HexDisplay(WindowBench::Exactly(printer, 2)), "1B 40 ");
    b.Click(ControlId::HexSend); // HEX Send off: the pane shows the ASCII text
    EXPECT_EQ(b.Control<QPlainTextEdit>(ControlId::SendPane)->toPlainText(), "");
    TypeInto(b.Control(ControlId::SendPane), "Hello");
    b.Click(ControlId::Send);
    EXPECT_EQ(WindowBench::Exactly(printer, 5), "Hello");

    // Print Test: exactly its 16 bytes, whatever the send options say.
    b.Click(ControlId::SendNewLine);
    b.Click(ControlId::ChineseMode);
    b.Click(ControlId::PrintTest);
    EXPECT_EQ(WindowBench::Exactly(printer, 16), "Print test OK!\r\n");

    // The printer commands of the "Others" page.
    b.Control<QTabWidget>(ControlId::Pages)->setCurrentIndex(2);
    b.Click(ControlId::CutPaper);
    EXPECT_EQ(HexDisplay(WindowBench::Exactly(printer, 4)), "1D 56 42 00 ");
    b.Click(ControlId::OpenCashbox);
    EXPECT_EQ(HexDisplay(WindowBench::Exactly(printer, 11)), "1B 70 00 32 32 1B 70 01 32 32 00 ");
    EXPECT_TRUE(WindowBench::WaitFor([&] {
        return b.Control<QLabel>(ControlId::TxCount)->text() ==
               QString("TX:%1").arg(2 + 5 + 16 + 4 + 11);
    }));

    // What the printer answers, in both displays.
    ASSERT_TRUE(printer.write("OK\x80"));
    EXPECT_TRUE(WindowBench::WaitFor([&] { return PaneText(b) == QString::fromUtf8("OK€"); }));
    EXPECT_EQ(b.Control<QLabel>(ControlId::RxCount)->text(), "RX:3");
    b.Click(ControlId::HexShow);
    EXPECT_EQ(PaneText(b), "4F 4B 80 ");
    // Keys typed into the pane go to the printer; the pane does not change.
    TypeInto(b.Control(ControlId::ReceivePane), "x#");
    EXPECT_EQ(WindowBench::Exactly(printer, 7), "\x1C\x26x\r\n\x1C\x2E"); // new line, brackets
    EXPECT_EQ(PaneText(b), "4F 4B 80 ");

    b.Click(ControlId::OpenPort);
    EXPECT_EQ(StatusText(b), "Port closed.");
    EXPECT_FALSE(b.Control(ControlId::CutPaper)->isEnabled());
    EXPECT_TRUE(b.prompts.messages.isEmpty());
}

TEST(Window, AutoSendRepeatsEveryIntervalUntilStopped) {
    WindowBench b;
    b.Open();
    PtyPeer printer(b.pairs[0]->b());
    b.Click(ControlId::OpenPort);
    b.Click(ControlId::HexSend); // ASCII
    TypeInto(b.Control(ControlId::SendPane), "AB");
    auto* interval = b.Control<QLineEdit>(ControlId::Interval);
    interval->selectAll();
    TypeInto(interval, "500");
    EXPECT_EQ(b.Core().CycleMs(), 500);
    b.Click(ControlId::AutoSend);
    EXPECT_FALSE(b.Control(ControlId::SendPane)->isEnabled());
    EXPECT_FALSE(b.Control(ControlId::Interval)->isEnabled());
    EXPECT_EQ(WindowBench::Collect(printer, 6, 20000), "ABABAB");
    EXPECT_TRUE(WindowBench::WaitFor([&] { return b.Core().TxCount() >= 6; }));
    b.Click(ControlId::AutoSend);
    // Stopped: what was on its way lands, and nothing is sent after it for several intervals.
    QTest::qWait(600);
    printer.readQuiet(100);
    const int64_t tx = b.Core().TxCount();
    QTest::qWait(1500);
    EXPECT_EQ(printer.readQuiet(100), "");
    EXPECT_EQ(b.Core().TxCount(), tx);
    EXPECT_TRUE(b.Control(ControlId::Interval)->isEnabled());
}

TEST(Window, SendsAFileAndShowsItsProgress) {
    WindowBench b;
    b.Open();
    PtyPeer printer(b.pairs[0]->b());
    b.Click(ControlId::OpenPort);
    std::string data;
    for (int i = 0; i < 10000; ++i)
        data.push_back(static_cast<char>('a' + i % 26));
    const std::string path = b.home.file("ticket.txt");
    WriteFileBytes(path, data);
    b.prompts.files = {QString::fromStdString(path)};
    auto* shown = b.Control<ElidedLabel>(ControlId::SendFilePath);
    b.Click(ControlId::Browse);
    EXPECT_EQ(shown->Text().toStdString(), path);
    b.Click(ControlId::HexSend); // the file's bytes as they are
    b.Click(ControlId::SendFile);
    EXPECT_EQ(shown->Text(), "Sending...");
    EXPECT_FALSE(b.Control(ControlId::Send)->isEnabled());
    EXPECT_EQ(WindowBench::Collect(printer, data.size()), data);
    EXPECT_TRUE(WindowBench::WaitFor([&] { return shown->Text() == "Send Completed."; }));
    EXPECT_TRUE(b.Control(ControlId::Send)->isEnabled());
    EXPECT_TRUE(WindowBench::WaitFor([&] { return shown->Text().toStdString() == path; }));
    EXPECT_EQ(b.Control<QLabel>(ControlId::TxCount)->text(), "TX:0");
}

TEST(Window, SavesAndKeepsItsSettingsFromOneRunToTheNext) {
    WindowBench b(2);
    b.Open();
    {
        PtyPeer printer(b.pairs[0]->b());
        b.Click(ControlId::OpenPort);
        ASSERT_TRUE(printer.write("saved"));
        EXPECT_TRUE(WindowBench::WaitFor([&] { return b.Core().RxCount() == 5; }));
        b.prompts.folders = {QString::fromStdString(b.home.file("out"))};
        b.Click(ControlId::Modify);
        b.Click(ControlId::Save);
        EXPECT_EQ(b.Control<ElidedLabel>(ControlId::SavePath)->Text(), "OK, Rec00.txt saved");
        const std::string saved = ReadFileBytes(b.home.file("out/Rec00.txt"));
        EXPECT_EQ(saved.substr(saved.size() - 5), "saved");
        b.Click(ControlId::OpenPort);
    }
    SelectEntry(b, 1000, 1);
    SelectEntry(b, 1001, 5);     // 38400
    SelectEntry(b, 1020, 1);     // ODD
    SelectEntry(b, 1023, 1);     // XON/XOFF
    b.Click(ControlId::Dtr);     // DTR off
    b.Click(ControlId::HexShow); // HEX Show
    b.Click(ControlId::More);    // page area hidden
    b.Close();

    b.Open();
    EXPECT_EQ(b.Control<QComboBox>(ControlId::Port)->currentText().toStdString(), b.pairs[1]->a());
    EXPECT_EQ(b.Control<QComboBox>(ControlId::Baud)->currentText(), "38400");
    EXPECT_EQ(b.Control<QComboBox>(ControlId::Parity)->currentText(), "ODD");
    EXPECT_EQ(b.Control<QComboBox>(ControlId::Flow)->currentText(), "XON/XOFF");
    EXPECT_FALSE(b.Control<QCheckBox>(ControlId::Dtr)->isChecked());
    EXPECT_TRUE(b.Control<QCheckBox>(ControlId::HexShow)->isChecked());
    EXPECT_FALSE(b.Control(ControlId::Pages)->isVisible());
    EXPECT_EQ(b.Control<QAbstractButton>(ControlId::More)->text(), "More");
    EXPECT_EQ(b.Control<ElidedLabel>(ControlId::SavePath)->Text().toStdString(),
              b.home.file("out"));
}

TEST(Window, NetworkPrinterThatHangsUpClosesThePort) {
    const std::string address = "127.0.85.1";
    HttpFixture web(address, "200");
    ASSERT_TRUE(web.ok());
    TcpPeer printer(address, 9100);
    ASSERT_TRUE(printer.ok());
    WindowBench b;
    b.Open();
    auto* ports = b.Control<QComboBox>(ControlId::Port);
    SelectEntry(b, 1000, ports->count() - 1);
    EXPECT_EQ(ports->currentText(), "Ethernet");
    EXPECT_TRUE(b.Control(ControlId::Address)->isEnabled());
    TypeInto(b.Control(ControlId::Address), "127.0.85.1");
    EXPECT_EQ(b.Core().Controls().address, "127.0.85.1");
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(b.Core().PortOpen());
    ASSERT_TRUE(printer.accept(5000));
    EXPECT_EQ(StatusText(b), "Ethernet 127.0.85.1:9100 OPENED."); // which printer it is
    b.Click(ControlId::PrintTest);
    EXPECT_EQ(printer.read(16, 5000), "Print test OK!\r\n");
    ASSERT_TRUE(printer.write("\x10\x04"));
    EXPECT_TRUE(WindowBench::WaitFor([&] { return b.Core().RxCount() == 2; }));

    printer.closeConnection();
    EXPECT_TRUE(WindowBench::WaitFor([&] { return !b.prompts.messages.isEmpty(); }));
    EXPECT_EQ(b.prompts.messages, QStringList{"Connection has been broken!"});
    EXPECT_FALSE(b.Core().PortOpen());
    EXPECT_EQ(StatusText(b), "Port closed.");
    EXPECT_TRUE(b.Control(ControlId::Port)->isEnabled());
}

TEST(Window, OpeningANetworkPrinterKeepsPaintingAndTakesNoInput) {
    const std::string address = "127.0.85.2";
    SilentListener web(address, 80, true); // the web probe's connect hangs for seconds
    ASSERT_TRUE(web.ok());
    WindowBench b;
    b.Open();
    auto* ports = b.Control<QComboBox>(ControlId::Port);
    SelectEntry(b, 1000, ports->count() - 1);
    TypeInto(b.Control(ControlId::Address), QString::fromStdString(address));
    ASSERT_EQ(b.Core().Controls().address.toStdString(), address);

    // While the open goes on (the busy pointer shows): the status line is asked to repaint on
    // every tick and must have painted by the next; a click on Help and a key into the send
    // pane must change nothing.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QWidget* status = b.Control(ControlId::Status);
    status->installEventFilter(&counter);
    int ticks = 0, paintsAtFirstTick = -1, paintsAtLastTick = -1;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!QApplication::overrideCursor())
            return;
        if (++ticks == 1) {
            paintsAtFirstTick = counter.paints;
            QTest::mouseClick(b.Control(ControlId::Help), Qt::LeftButton);
            QTest::keyClick(b.Control(ControlId::Multiple), Qt::Key_Down);
        }
        paintsAtLastTick = counter.paints;
        status->update();
    });
    tick.start(100);
    b.Click(ControlId::OpenPort); // returns once the open has failed
    tick.stop();
    EXPECT_GE(ticks, 3);
    EXPECT_GT(paintsAtLastTick, paintsAtFirstTick);
    EXPECT_EQ(b.prompts.messages,
              QStringList{"Ethernet Open failed.\n127.0.85.2 did not answer in time."});
    EXPECT_EQ(StatusText(b), "Port closed.");
    EXPECT_EQ(PaneText(b), "");                                              // no help text
    EXPECT_EQ(b.Control<QComboBox>(ControlId::Multiple)->currentIndex(), 0); // Multiple still "NO"
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Window, UnpluggedUsbPrinterClosesThePort) {
    WindowBench b;
    b.tree.AddUsbDevice("1-2", "0483", "5720", "11101800002");
    b.tree.AddUsbPrinterInterface("1-2", "1.0", "lp0");
    SocatPair usb;
    MakeDirs(b.tree.dev() + "/usb");
    ASSERT_EQ(symlink(usb.a().c_str(), (b.tree.dev() + "/usb/lp0").c_str()), 0);
    PtyPeer printer(usb.b());
    b.Open();
    auto* ports = b.Control<QComboBox>(ControlId::Port);
    ASSERT_EQ(ports->itemText(1), "USB1");
    SelectEntry(b, 1000, 1);
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(b.Core().PortOpen());
    EXPECT_EQ(StatusText(b), "USB1 OPENED.");
    b.Click(ControlId::PrintTest);
    EXPECT_EQ(printer.read(16, 5000), "Print test OK!\r\n");

    // Unplugged: the device tree changes, the watcher tells the window.
    std::filesystem::remove(b.tree.dev() + "/usb/lp0");
    std::filesystem::remove_all(b.tree.sys() + "/bus/usb/devices/1-2");
    std::filesystem::remove_all(b.tree.sys() + "/bus/usb/devices/1-2:1.0");
    EXPECT_TRUE(WindowBench::WaitFor([&] { return !b.prompts.messages.isEmpty(); }));
    EXPECT_EQ(b.prompts.messages,
              QStringList{"Connection has been broken!\nUSB1 was lost: it was unplugged."});
    EXPECT_FALSE(b.Core().PortOpen());
    EXPECT_EQ(ports->count(), 2); // the pty and Ethernet
    EXPECT_EQ(ports->currentIndex(), 0);
}

TEST(Window, SpeaksChinese) {
    ChineseTexts zh;
    ASSERT_TRUE(zh.ok());
    WindowBench b;
    CPortwiseDlg& w = b.Open();
    EXPECT_EQ(w.windowTitle(), "Portwise V5.7 ");
    EXPECT_EQ(b.Control<QAbstractButton>(ControlId::OpenPort)->text(),
              QString::fromUtf8("打开\n端口"));
    EXPECT_EQ(StatusText(b), QString::fromUtf8("端口关闭！"));
    EXPECT_EQ(b.Control<QAbstractButton>(ControlId::CutPaper)->text(), QString::fromUtf8("切刀"));
    EXPECT_EQ(b.Control<QComboBox>(ControlId::Multiple)->itemText(1), QString::fromUtf8("是"));
    EXPECT_EQ(b.Control<QTabWidget>(ControlId::Pages)->tabText(0), QString::fromUtf8("串口循环"));
    b.Click(ControlId::Help);
    EXPECT_TRUE(PaneText(b).startsWith(QString::fromUtf8("软件功能主要为:\n1.通过串口")));
    // A network printer that refuses: the entry's Chinese name in the message.
    auto* ports = b.Control<QComboBox>(ControlId::Port);
    SelectEntry(b, 1000, ports->count() - 1);
    TypeInto(b.Control(ControlId::Address), "127.0.86.1");
    b.Click(ControlId::OpenPort);
    EXPECT_EQ(b.prompts.messages,
              QStringList{QString::fromUtf8(
                  "以太网打开失败！\n127.0.86.1 没有应答：其 80 端口上没有网页服务器。")});
}

TEST(Window, KeyboardAloneAndKeysThatMustNotCloseIt) {
    WindowBench b;
    CPortwiseDlg& w = b.Open();
    EXPECT_EQ(w.focusWidget(),
              b.Control(ControlId::OpenPort)); // the Open button starts with the focus
    // Space on the focused button opens the port; Enter elsewhere, and Esc, change nothing.
    WindowBench::Key(Qt::Key_Space);
    EXPECT_TRUE(b.Core().PortOpen());
    b.Control(ControlId::Interval)->setFocus();
    WindowBench::Key(Qt::Key_Return);
    WindowBench::Key(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(b.Core().PortOpen());

    // Tab walks the controls in reading order.
    b.Control(ControlId::ReceivePane)->setFocus();
    WindowBench::Key(Qt::Key_Tab);
    EXPECT_TRUE(b.Control(ControlId::Pages)->isAncestorOf(QApplication::focusWidget()))
        << QApplication::focusWidget()->metaObject()->className();
    b.Control(ControlId::SendPane)->setFocus();
    WindowBench::Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), b.Control(ControlId::Send));
    // Enter in the send pane makes a new line there.
    TypeInto(b.Control(ControlId::SendPane), "AA");
    WindowBench::Key(Qt::Key_Return);
    TypeInto(b.Control(ControlId::SendPane), "BB");
    EXPECT_EQ(b.Control<QPlainTextEdit>(ControlId::SendPane)->toPlainText(), "AA\nBB");
    EXPECT_TRUE(w.isVisible());
}

// Auto Send never throws away what the printer sends: the purge before each write once lost
// part of every capture.
TEST(Window, AutoSendKeepsEveryByteThePrinterSends) {
    WindowBench b;
    b.Open();
    PtyPeer printer(b.pairs[0]->b());
    b.Click(ControlId::OpenPort);
    b.Click(ControlId::HexSend); // ASCII
    TypeInto(b.Control(ControlId::SendPane), "A");
    auto* interval = b.Control<QLineEdit>(ControlId::Interval);
    interval->selectAll();
    TypeInto(interval, "20");
    const std::string capture = b.home.file("capture.bin");
    b.prompts.saveFiles = {QString::fromStdString(capture)};
    b.Click(ControlId::Capture);
    b.Click(ControlId::AutoSend);
    // A printer that answers while it is sent to: 300 KB in pieces.
    std::string sent;
    for (int i = 0; sent.size() < 300000; ++i)
        sent += "status " + std::to_string(i) + "\r\n";
    std::thread writer([&] {
        for (std::size_t at = 0; at < sent.size(); at += 1000) {
            printer.write(sent.substr(at, 1000));
            printer.readQuiet(0); // what the window sends is taken away
        }
    });
    const auto total = static_cast<int64_t>(sent.size());
    WindowBench::WaitFor([&] { return b.Core().RxCount() >= total; }, 60000);
    writer.join();
    QTest::qWait(300);
    b.Click(ControlId::AutoSend);
    EXPECT_GT(b.Core().TxCount(), 0);
    EXPECT_EQ(b.Core().RxCount(), total);
    b.Click(ControlId::OpenPort); // the capture ends with the port
    EXPECT_TRUE(ReadFileBytes(capture) == sent) << ReadFileBytes(capture).size() << " bytes";
}

// A file to a peer that echoes it goes out whole, and its echo comes back; a close during a
// send says the file was cut short and how far it got.
TEST(Window, SendFileToAnEchoingPeerAndACloseThatCutsItShort) {
    WindowBench b;
    b.Open();
    std::string data;
    for (int i = 0; data.size() < (1u << 20); ++i)
        data += "line " + std::to_string(i) + "\n";
    data.resize(1u << 20);
    const std::string path = b.home.file("big.txt");
    WriteFileBytes(path, data);
    b.prompts.files = {QString::fromStdString(path), QString::fromStdString(path)};
    auto* shown = b.Control<ElidedLabel>(ControlId::SendFilePath);

    // The first port's other end echoes everything back.
    b.pairs[0]->stop();
    ChildProcess echo({"socat", "pty,raw,echo=0,link=" + b.pairs[0]->a(), "exec:cat"});
    ASSERT_TRUE(WaitUntil(10000, [&] { return ::access(b.pairs[0]->a().c_str(), F_OK) == 0; }));
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(b.Core().PortOpen());
    b.Click(ControlId::HexSend); // the file's bytes as they are
    b.Click(ControlId::Browse);
    b.Click(ControlId::SendFile);
    EXPECT_TRUE(WindowBench::WaitFor([&] { return shown->Text() == "Send Completed."; }, 60000))
        << shown->Text().toStdString() << ", RX " << b.Core().RxCount();
    EXPECT_TRUE(
        WindowBench::WaitFor([&] { return b.Core().RxCount() == int64_t{1} << 20; }, 60000));
    b.Click(ControlId::OpenPort);

    // A printer that takes nothing: the close cuts the file short, and says how far it got.
    echo.terminate();
    ASSERT_TRUE(b.pairs[0]->start());
    PtyPeer printer(b.pairs[0]->b());
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(b.Core().PortOpen());
    b.Click(ControlId::SendFile);
    EXPECT_EQ(shown->Text(), "Sending...");
    std::string got;
    ASSERT_TRUE(WindowBench::WaitFor([&] { return (got = printer.read(1, 10)) != ""; }));
    b.Click(ControlId::OpenPort);
    got += printer.readQuiet(500);
    const QString said = shown->Text();
    EXPECT_EQ(said, QString("Cut short: %1 of %2 bytes sent.").arg(got.size()).arg(1 << 20));
    EXPECT_EQ(got, data.substr(0, got.size()));
    QTest::qWait(ConsoleSender::kSendNoticeMs + 500);
    EXPECT_EQ(shown->Text(), said) << "the notice stays until the next send";
}
