// The console core with real ptys and a fake device tree: opening, sending, receiving, auto
// send, file send, saving, the Multiple rule and device changes.

#include "ConsoleBench.h"
#include "HexCodec.h"
#include "ReceiveSaver.h"
#include "TcpPeer.h"
#include "WebFixture.h"

#include <QDir>
#include <QRegularExpression>

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

std::string Hex(const std::string& bytes) {
    return HexDisplay(bytes);
}

// Opens the selected entry and returns the far end of its pty.
std::unique_ptr<PtyPeer> OpenFirstPort(ConsoleBench& b) {
    b.core->SelectPort(0);
    b.core->TogglePort();
    EXPECT_TRUE(b.core->PortOpen());
    return std::make_unique<PtyPeer>(b.pairs[0]->b());
}

// A fake parallel port lp0 and a USB printer USB1 in the bench's device tree, both ptys.
struct FakePrinters {
    explicit FakePrinters(ConsoleBench& b) : tree(b.tree) {
        lpt = tree.dev() + "/lp0";
        EXPECT_EQ(symlink(lptPair.a().c_str(), lpt.c_str()), 0);
        AddUsb("1-2", "11101800002");
    }
    void AddUsb(const std::string& name, const std::string& serial) {
        tree.AddUsbDevice(name, "0483", "5720", serial);
        tree.AddUsbPrinterInterface(name, "1.0", "lp" + std::to_string(usbNodes));
        MakeDirs(tree.dev() + "/usb");
        usbPairs.push_back(std::make_unique<SocatPair>());
        const std::string node = tree.dev() + "/usb/lp" + std::to_string(usbNodes++);
        EXPECT_EQ(symlink(usbPairs.back()->a().c_str(), node.c_str()), 0);
    }
    void RemoveUsb(const std::string& name, int node) {
        std::filesystem::remove_all(tree.sys() + "/bus/usb/devices/" + name);
        std::filesystem::remove_all(tree.sys() + "/bus/usb/devices/" + name + ":1.0");
        std::filesystem::remove(tree.dev() + "/usb/lp" + std::to_string(node));
    }
    FakeDeviceTree& tree;
    SocatPair lptPair;
    std::string lpt;
    std::vector<std::unique_ptr<SocatPair>> usbPairs;
    int usbNodes = 0;
};

} // namespace

TEST(ConsoleCore, OpensASerialPortAndShowsItsState) {
    ConsoleBench b;
    ConsoleCore& c = b.Start();
    auto peer = OpenFirstPort(b);
    const ConsoleControls& k = c.Controls();
    // The device path stands where "COM%d" stood; a pty has no modem lines.
    EXPECT_EQ(k.statusText.toStdString(),
              b.pairs[0]->a() + " OPENED,9600,N,8,1; CTS=0 DSR=0 RLSD=0");
    EXPECT_TRUE(k.lampOn);
    EXPECT_EQ(k.openCaption, "Close\nPort");
    EXPECT_FALSE(k.enabled.portList || k.enabled.baud || k.enabled.multiple);
    EXPECT_TRUE(k.enabled.send && k.enabled.printTest && k.enabled.autoSend && k.enabled.browse);
    EXPECT_FALSE(k.enabled.sendFile);

    c.TogglePort();
    EXPECT_FALSE(c.PortOpen());
    EXPECT_EQ(k.statusText, "Port closed.");
    EXPECT_EQ(k.openCaption, "Open\nPort");
    EXPECT_FALSE(k.lampOn);
    EXPECT_EQ(b.commandStates, (std::vector<bool>{true, false}));
    EXPECT_EQ(b.comPage.portStates, (std::vector<bool>{true, false}));
    EXPECT_TRUE(b.prompts.messages.isEmpty());
}

TEST(ConsoleCore, SendsTypedTextHexAndThePrinterCommandsAsBytes) {
    ConsoleBench b;
    ConsoleCore& c = b.Start();
    auto peer = OpenFirstPort(b);
    struct Case {
        const char* what;
        bool hex, newLine, chinese;
        std::function<void()> act;
        std::string bytes;
    };
    const auto send = [&](const QString& text) {
        return [&c, text] {
            c.SetSendPaneText(text);
            c.SendAction();
        };
    };
    const Case cases[] = {
        {"HEX text", true, false, false, send("1b40 0A"), "\x1B\x40\x0A"},
        {"lines go out with CR LF", false, false, false, send("A\nB"), "A\r\nB"},
        {"new line and Chinese brackets", false, true, true, send("AB"),
         "\x1C\x26"
         "AB\r\n\x1C\x2E"},
        {"HEX new line", true, true, false, send("1B 40"), "\x1B\x40\r\n"},
        {"print test is raw", false, true, true, [&] { c.PrintTest(); }, "Print test OK!\r\n"},
        {"cut paper, HEX Send", true, true, false, [&] { c.ConsoleCommand(1); },
         std::string("\x1D\x56\x42\x00\x0D\x0A", 6)},
        {"cut paper, ASCII", false, true, false, [&] { c.ConsoleCommand(1); },
         std::string("\x1D\x56\x42\x00", 4)},
        {"open cash drawer", false, false, false, [&] { c.ConsoleCommand(2); },
         std::string("\x1B\x70\x00\x32\x32\x1B\x70\x01\x32\x32\x00", 11)},
        {"typed into the pane", false, true, false, [&] { c.PaneKey('a'); }, "a\r\n"},
        {"a key that is no letter or digit sends nothing", false, false, false,
         [&] {
             c.PaneKey('#');
             c.PaneKey('z');
         },
         "z"},
    };
    int64_t tx = 0;
    for (const auto& t : cases) {
        if (c.Controls().hexSend != t.hex)
            c.HexSendClicked(t.hex);
        c.SetSendNewLine(t.newLine);
        c.SetChineseMode(t.chinese);
        t.act();
        EXPECT_EQ(Hex(peer->read(t.bytes.size(), 5000)), Hex(t.bytes)) << t.what;
        tx += static_cast<int64_t>(t.bytes.size());
        EXPECT_TRUE(ConsoleBench::WaitFor([&] { return c.TxCount() == tx; })) << t.what;
    }
    EXPECT_EQ(c.Controls().txText.toStdString(), "TX:" + std::to_string(tx));

    // Invalid HEX text: the message, and no byte.
    c.HexSendClicked(true);
    c.SetSendPaneText("1B 4G");
    c.SendAction();
    EXPECT_EQ(b.prompts.messages, QStringList{"Can not convert send data to HEX model."});
    EXPECT_EQ(peer->readQuiet(200), "");
    EXPECT_EQ(c.Controls().sendPaneText, "1B 4G");

    // Text the code page cannot hold once went out as '?' ("3F 3F" for 你好): it is said
    // before anything is sent, with Chinese Mode or without, and Auto Send stops.
    c.HexSendClicked(false);
    c.SetSendPaneText(QString::fromUtf8("A 你好"));
    const QString notSent = QString::fromUtf8("Nothing was sent: \"你\" cannot be written in the "
                                              "code page CP1252. Remove it, or start Portwise in a "
                                              "language whose code page has it (GBK: zh_CN).");
    for (const bool chinese : {true, false}) {
        b.prompts.messages.clear();
        c.SetChineseMode(chinese);
        c.SendAction();
        EXPECT_EQ(b.prompts.messages, QStringList{notSent}) << chinese;
    }
    b.prompts.messages.clear();
    c.SetIntervalText("50");
    c.AutoSendClicked(true);
    EXPECT_EQ(b.prompts.messages, QStringList{notSent});
    EXPECT_FALSE(c.AutoSendOn());
    EXPECT_FALSE(c.Controls().autoSend);
    EXPECT_EQ(peer->readQuiet(300), "");
}

TEST(ConsoleCore, ReceivedBytesAreCountedAndShownInBothDisplays) {
    ConsoleBench b;
    ConsoleCore& c = b.Start();
    auto peer = OpenFirstPort(b);
    ASSERT_TRUE(peer->write(std::string("AB\x80\x00"
                                        "C",
                                        5)));
    ASSERT_TRUE(ConsoleBench::WaitFor([&] { return c.RxCount() == 5; }));
    EXPECT_EQ(c.Pane().Text(), QString::fromUtf8("AB€C"));
    EXPECT_EQ(c.Controls().rxText, "RX:5");
    c.HexShowClicked(true);
    EXPECT_EQ(c.Pane().Text(), "41 42 80 00 43 ");

    c.PauseClicked();
    EXPECT_EQ(c.Controls().pauseCaption, "Continue");
    ASSERT_TRUE(peer->write("zz"));
    ASSERT_TRUE(ConsoleBench::WaitFor([&] { return c.RxCount() == 7; }));
    c.PauseClicked();
    EXPECT_EQ(c.Controls().pauseCaption, "Pause");
    EXPECT_EQ(c.Pane().Text(), "41 42 80 00 43 ");

    c.ReCount();
    EXPECT_EQ(c.Controls().rxText, "RX:0");
    EXPECT_EQ(c.Controls().txText, "TX:0");
}

TEST(ConsoleCore, SendWithThePortClosedGoesToTheCyclePageOfTheSelectedKind) {
    ConsoleBench b;
    FakePrinters printers(b);
    ConsoleCore& c = b.Start();
    ASSERT_EQ(c.Controls().portEntries.size(), 4); // pty, lp0, USB1, Ethernet
    PtyPeer lpt(printers.lptPair.b());
    struct Case {
        int entry;
        LinkKind kind;
        std::vector<RecordingPage::Call> com, net;
    } cases[] = {
        {0, LinkKind::Serial, {{"run", true, false}}, {}},
        {1, LinkKind::Parallel, {}, {}},
        {2, LinkKind::Usb, {}, {}},
        {3, LinkKind::Network, {}, {{"run", true, false}}},
    };
    for (const auto& t : cases) {
        c.SelectPort(t.entry);
        EXPECT_EQ(c.SelectedKind(), t.kind);
        b.comPage.calls.clear();
        b.netPage.calls.clear();
        c.SendAction();
        EXPECT_EQ(b.comPage.runs(), t.com) << t.entry;
        EXPECT_EQ(b.netPage.runs(), t.net) << t.entry;
    }
    // Print Test with the port closed queues on the closed link: nothing goes anywhere.
    c.SelectPort(1);
    c.PrintTest();
    EXPECT_EQ(lpt.readQuiet(200), "");
    EXPECT_TRUE(b.prompts.messages.isEmpty());
}

TEST(ConsoleCore, ParallelAndUsbPortsOpenWriteAndCount) {
    ConsoleBench b;
    FakePrinters printers(b);
    ConsoleCore& c = b.Start();
    PtyPeer lpt(printers.lptPair.b());
    PtyPeer usb(printers.usbPairs[0]->b());
    c.HexSendClicked(false);

    c.SelectPort(1);
    c.TogglePort();
    ASSERT_TRUE(c.PortOpen());
    EXPECT_EQ(c.Controls().statusText.toStdString(), printers.lpt + " OPENED.");
    // The port is opened afresh after each reported write; sends queued before that report
    // are not dropped by it.
    for (const char* text : {"one", "two"}) {
        c.SetSendPaneText(text);
        c.SendAction();
    }
    EXPECT_EQ(ConsoleBench::Collect(lpt, 6), "onetwo");
    EXPECT_TRUE(ConsoleBench::WaitFor([&] { return c.TxCount() == 6; }));
    c.SetSendPaneText("three");
    c.SendAction();
    EXPECT_EQ(ConsoleBench::Collect(lpt, 5), "three");
    EXPECT_TRUE(ConsoleBench::WaitFor([&] { return c.TxCount() == 11; }));
    // Its node gone before the next write is reported: that write counts, and the port is
    // lost at the reopen, said at once, not at the next Send that would have gone nowhere.
    c.SetSendPaneText("four");
    std::filesystem::remove(printers.lpt);
    c.SendAction();
    EXPECT_TRUE(ConsoleBench::WaitFor([&] { return !c.PortOpen(); }));
    EXPECT_EQ(c.TxCount(), 15);
    // The box comes once the link's report is handled (it never holds the link's worker).
    EXPECT_TRUE(ConsoleBench::WaitFor([&] { return !b.prompts.messages.isEmpty(); }));
    EXPECT_EQ(b.prompts.messages,
              QStringList{QString::fromStdString("Connection has been broken!\n" + printers.lpt +
                                                 " was lost: the device was removed.")});
    b.prompts.messages.clear();

    c.SelectPort(2);
    c.TogglePort();
    ASSERT_TRUE(c.PortOpen());
    EXPECT_EQ(c.Controls().statusText, "USB1 OPENED.");
    ASSERT_TRUE(usb.write("\x12"));
    EXPECT_TRUE(ConsoleBench::WaitFor([&] { return c.RxCount() == 1; }));
    c.PrintTest();
    EXPECT_EQ(usb.read(16, 5000), "Print test OK!\r\n");
}

TEST(ConsoleCore, FailedOpensNameThePortAndWhy) {
    ConsoleBench b;
    ConsoleCore& c = b.Start();
    // Nothing listens on this address: the printer's web server refuses at once.
    c.SelectPort(b.NetworkEntry());
    c.SetAddress("127.0.83.1");
    c.TogglePort();
    EXPECT_FALSE(c.PortOpen());
    EXPECT_EQ(c.Controls().statusText, "Port closed.");
    EXPECT_EQ(b.commandStates, std::vector<bool>{false});

    const QString pty = QString::fromStdString(b.pairs[0]->a());
    b.pairs[0]->stop(); // the pty is gone
    c.SelectPort(0);
    c.TogglePort();
    EXPECT_FALSE(c.PortOpen());
    EXPECT_EQ(b.prompts.messages,
              (QStringList{"Ethernet Open failed.\nNothing answered at 127.0.83.1: no web server "
                           "on its port 80.",
                           pty + " Open failed.\nNo such device: " + pty + " is not there."}));
    EXPECT_EQ(c.Controls().openCaption, "Open\nPort");
}

TEST(ConsoleCore, WhatANetworkPrinterSaysWhileItIsOpenedCountsOnceItIsOpen) {
    const std::string address = "127.0.83.2";
    HttpFixture web(address, "200");
    ASSERT_TRUE(web.ok());
    TcpPeer printer(address, 9100);
    ASSERT_TRUE(printer.ok());
    ConsoleBench b;
    ConsoleCore& c = b.Start();
    c.SelectPort(b.NetworkEntry());
    c.SetAddress(QString::fromStdString(address));
    // As the window does: the open on a thread of its own while events are handled. The
    // printer answers and hangs up before the open is complete.
    bool openedMeanwhile = true;
    c.SetSlowCallRunner([&](const std::function<void()>& call) {
        std::thread opener(call);
        EXPECT_TRUE(printer.accept(10000));
        EXPECT_TRUE(printer.write("\x12\x34"));
        printer.closeConnection();
        opener.join();
        QTest::qWait(300); // the link's reports arrive now, before the open is complete
        openedMeanwhile = c.PortOpen();
    });
    c.TogglePort();
    EXPECT_FALSE(openedMeanwhile);
    EXPECT_EQ(c.RxCount(), 2);
    EXPECT_FALSE(c.PortOpen());
    EXPECT_EQ(b.prompts.messages, QStringList{"Connection has been broken!"});
    EXPECT_EQ(c.Controls().statusText, "Port closed.");
}

TEST(ConsoleCore, AutoSendRepeatsAfterEachReportedWriteUntilStopped) {
    ConsoleBench b;
    ConsoleCore& c = b.Start();
    auto peer = OpenFirstPort(b);
    c.HexSendClicked(false);
    c.SetSendPaneText("AB");
    c.SetIntervalText("500");
    c.AutoSendClicked(true);
    EXPECT_TRUE(c.AutoSendOn());
    EXPECT_FALSE(c.Controls().enabled.sendPane || c.Controls().enabled.interval);
    EXPECT_EQ(peer->read(2, 5000), "AB");
    // The pause starts when the write is reported.
    ASSERT_TRUE(ConsoleBench::WaitFor([&] { return b.timers.IsArmed(ConsoleTimer::AutoSend); }));
    EXPECT_EQ(b.timers.Period(ConsoleTimer::AutoSend), 500);
    c.OnTimer(ConsoleTimer::AutoSend);
    EXPECT_EQ(peer->read(2, 5000), "AB");
    ASSERT_TRUE(ConsoleBench::WaitFor([&] { return c.TxCount() == 4; }));

    // Closing the port ends auto send; an armed pause does not send again.
    c.TogglePort();
    EXPECT_FALSE(c.AutoSendOn());
    EXPECT_FALSE(c.Controls().autoSend);
    EXPECT_FALSE(b.timers.IsArmed(ConsoleTimer::AutoSend));

    // No interval: the message, the box cleared, the port list usable.
    c.SetIntervalText("");
    c.AutoSendClicked(true);
    EXPECT_EQ(b.prompts.messages, QStringList{"Cycle time must greater than 0."});
    EXPECT_FALSE(c.Controls().autoSend);
    EXPECT_TRUE(c.Controls().enabled.portList);

    // With Multiple "YES" the serial page runs it, and its stop request ends it.
    c.SetIntervalText("250");
    c.SelectMultiple(1);
    b.comPage.calls.clear();
    c.AutoSendClicked(true);
    EXPECT_EQ(c.LastSendText(), "AB");
    c.RequestCycleStop();
    EXPECT_FALSE(c.Controls().autoSend);
    EXPECT_EQ(b.comPage.runs(),
              (std::vector<RecordingPage::Call>{{"run", true, true}, {"run", false, true}}));
}

TEST(ConsoleCore, FileSendShowsItsProgressAndLeavesTheTxCountAlone) {
    ConsoleBench b;
    ConsoleCore& c = b.Start();
    auto peer = OpenFirstPort(b);
    const std::string big = b.home.file("big.bin");
    std::string data;
    for (int i = 0; i < 10000; ++i)
        data.push_back(static_cast<char>(i * 7));
    WriteFileBytes(big, data);

    b.prompts.files = {QString(), QString::fromStdString(big)};
    c.Browse(); // cancelled
    EXPECT_EQ(c.Controls().sendFileText, "No File Selected.");
    c.Browse();
    EXPECT_EQ(b.prompts.fileFilters.value(0), "*.txt;;*.bin;;*.dat;;*");
    EXPECT_TRUE(c.Controls().enabled.sendFile);
    c.HexSendClicked(false);
    c.SendFile();
    EXPECT_TRUE(c.FileSending());
    EXPECT_EQ(c.Controls().sendFileText, "Sending...");
    EXPECT_FALSE(c.Controls().enabled.send || c.Controls().enabled.browse);
    EXPECT_EQ(peer->read(data.size(), 10000), data);
    ASSERT_TRUE(ConsoleBench::WaitFor([&] { return !c.FileSending(); }));
    EXPECT_EQ(c.Controls().sendFileText, "Send Completed.");
    EXPECT_EQ(b.timers.Period(ConsoleTimer::SendFilePath), 3000);
    EXPECT_EQ(c.TxCount(), 0);
    c.OnTimer(ConsoleTimer::SendFilePath);
    EXPECT_EQ(c.Controls().sendFileText.toStdString(), big);

    // A file of HEX text: read as HEX with HEX Send ticked, as it is otherwise.
    const std::string hexFile = b.home.file("cmd.txt");
    WriteFileBytes(hexFile, "1B 40");
    b.prompts.files = {QString::fromStdString(hexFile)};
    c.Browse();
    c.HexSendClicked(true);
    c.SendFile();
    EXPECT_EQ(Hex(peer->read(2, 5000)), "1B 40 ");
    ASSERT_TRUE(ConsoleBench::WaitFor([&] { return !c.FileSending(); }));
    c.HexSendClicked(false);
    c.SendFile();
    EXPECT_EQ(peer->read(5, 5000), "1B 40");
    ASSERT_TRUE(ConsoleBench::WaitFor([&] { return !c.FileSending(); }));

    // An empty file sends nothing and says nothing; a vanished one says so.
    WriteFileBytes(hexFile, "");
    c.SendFile();
    EXPECT_FALSE(c.FileSending());
    EXPECT_TRUE(b.prompts.messages.isEmpty());
    std::filesystem::remove(hexFile);
    c.SendFile();
    EXPECT_EQ(b.prompts.messages, QStringList{"Open file failed!"});
    EXPECT_EQ(peer->readQuiet(200), "");
}

TEST(ConsoleCore, SaveWritesNumberedFilesAndNeverOverwritesOne) {
    ConsoleBench b;
    ConsoleCore& c = b.Start();
    const std::string data("AB\x00", 3);
    c.OnReceivedBytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());

    const std::string folder = b.home.file("saves/a/b");
    b.prompts.folders = {QString::fromStdString(folder), QString()};
    c.ModifyFolder();
    EXPECT_EQ(b.prompts.folderTitles.value(0), "Please choose save directory");
    c.ModifyFolder(); // cancelled: the folder stays
    EXPECT_EQ(c.Controls().savePathText.toStdString(), folder);

    const QString cwd = QDir::currentPath();
    c.Save();
    EXPECT_EQ(c.Controls().savePathText, "OK, Rec00.txt saved");
    EXPECT_EQ(b.timers.Period(ConsoleTimer::SavePath), 5000);
    const std::string first = ReadFileBytes(folder + "/Rec00.txt");
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d\.\.\d\d:\d\d:\d\d\r\n$)")
                    .match(QString::fromStdString(first.substr(0, first.size() - 3)))
                    .hasMatch())
        << first;
    EXPECT_EQ(first.substr(first.size() - 3), data); // the zero byte too
    c.HexShowClicked(true);
    c.Save();
    const std::string second = ReadFileBytes(folder + "/Rec01.txt");
    EXPECT_EQ(second.substr(second.size() - 9), "41 42 00 ");
    c.OnTimer(ConsoleTimer::SavePath);
    EXPECT_EQ(c.Controls().savePathText.toStdString(), folder);
    EXPECT_EQ(QDir::currentPath(), cwd);

    // Past Rec99.txt the numbers go on instead of overwriting an earlier save.
    for (int i = 2; i < 100; ++i)
        WriteFileBytes(folder + "/" + RecordFileName(i).toStdString(), "keep");
    c.Save();
    EXPECT_EQ(c.Controls().savePathText, "OK, Rec100.txt saved");
    EXPECT_EQ(ReadFileBytes(folder + "/Rec99.txt"), "keep");

    WriteFileBytes(b.home.file("plain"), "");
    b.prompts.folders = {QString::fromStdString(b.home.file("plain/sub"))};
    c.ModifyFolder();
    c.Save();
    EXPECT_EQ(b.prompts.messages, QStringList{"Create log file failed."});
}

TEST(ConsoleCore, MultipleHandsSendingToTheCyclePageOfTheSelectedKind) {
    ConsoleBench b;
    FakePrinters printers(b);
    ConsoleCore& c = b.Start();
    c.MoreHidden(); // page area hidden
    ASSERT_FALSE(c.Controls().expanded);
    c.SelectBaud(7); // the console's own port: 115200 with RTS/CTS
    c.SelectFlow(2);

    b.comPage.calls.clear();
    b.netPage.calls.clear();
    c.SelectMultiple(1);
    EXPECT_TRUE(c.Controls().expanded);
    EXPECT_EQ(c.Controls().tab, 0);
    EXPECT_TRUE(c.CyclePageShown());
    EXPECT_EQ(*b.comPage.lastSetup(), (RecordingPage::Call{"setup", true, true}));
    EXPECT_EQ(*b.netPage.lastSetup(), (RecordingPage::Call{"setup", true, false}));
    EXPECT_FALSE(c.Controls().enabled.openButton);
    EXPECT_FALSE(c.Controls().enabled.baud); // until the page selects a row

    // The page selects a row: its settings show, and edits of them go back to it. The page's
    // four-field default is one stop bit and no flow control, whatever was shown before.
    c.SetComCycleRowSelected(true);
    c.UpdateControls();
    c.SelectStopBits(1);
    c.SetSettingsText("9600,N,8,1");
    c.ApplySettingsText();
    c.UpdateControls();
    EXPECT_TRUE(c.Controls().enabled.baud);
    EXPECT_EQ(c.Controls().stopBitsIndex, 0);
    EXPECT_EQ(c.Controls().flowIndex, 0);
    b.comPage.calls.clear();
    c.SelectBaud(5);
    EXPECT_EQ(c.SettingsText(), "38400,N,8,1, 0");
    EXPECT_EQ(b.comPage.calls, (std::vector<RecordingPage::Call>{{"setup", false, true}}));
    // Flow control too: a row's flow control is the one the row shows.
    c.SelectFlow(1);
    EXPECT_EQ(c.SettingsText(), "38400,N,8,1, 1");
    EXPECT_EQ(b.comPage.calls.size(), 2u);

    // A device comes or goes while the port is closed: the page's rows follow at once.
    b.comPage.calls.clear();
    c.OnDeviceChange(ConsoleCore::kDeviceChangeCode);
    EXPECT_EQ(b.comPage.calls, (std::vector<RecordingPage::Call>{{"setup", true, true}}));

    c.SetComCycleHasChecked(true);
    c.SelectMultiple(0);
    EXPECT_FALSE(c.ComCycleHasChecked());
    // Sending is the console's again, and so are its own settings.
    EXPECT_EQ(c.Controls().baudIndex, 7);
    EXPECT_EQ(c.Controls().flowIndex, 2);
    EXPECT_EQ(*b.comPage.lastSetup(), (RecordingPage::Call{"setup", true, false}));
    b.comPage.calls.clear();
    c.OnDeviceChange(ConsoleCore::kDeviceChangeCode);
    EXPECT_TRUE(b.comPage.calls.empty()); // Multiple "NO": the next "YES" rebuilds them

    c.SelectPort(b.NetworkEntry());
    c.SelectMultiple(1);
    EXPECT_EQ(c.Controls().tab, 1);
    EXPECT_EQ(*b.netPage.lastSetup(), (RecordingPage::Call{"setup", true, true}));
    EXPECT_FALSE(c.Controls().enabled.address);
    c.SelectPort(1); // the parallel entry: Multiple goes back to "NO"
    EXPECT_EQ(c.Controls().multipleIndex, 0);
    EXPECT_EQ(*b.netPage.lastSetup(), (RecordingPage::Call{"setup", true, false}));

    // With the port open, "More" shows the command page.
    c.SelectPort(0);
    c.TogglePort();
    c.MoreHidden();
    c.MoreHidden();
    EXPECT_TRUE(c.Controls().expanded);
    EXPECT_EQ(c.Controls().tab, 2);
    EXPECT_FALSE(c.CyclePageShown());
}

TEST(ConsoleCore, DeviceChangesRebuildTheListAndCloseAVanishedUsbPrinter) {
    ConsoleBench b;
    FakePrinters printers(b);
    printers.AddUsb("1-3", "22202900003");
    ConsoleCore& c = b.Start();
    ASSERT_EQ(c.Controls().portEntries,
              (QStringList{QString::fromStdString(b.pairs[0]->a()),
                           QString::fromStdString(printers.lpt), "USB1", "USB2", "Ethernet"}));

    // Closed port, USB2 selected and unplugged: entry 0 selected, its kind taken.
    c.SelectPort(3);
    printers.RemoveUsb("1-3", 1);
    c.OnDeviceChange(ConsoleCore::kDeviceChangeCode);
    EXPECT_EQ(c.Controls().portEntries.size(), 4);
    EXPECT_EQ(c.Controls().portIndex, 0);
    EXPECT_EQ(c.SelectedKind(), LinkKind::Serial);

    // USB1 open: another device leaves it open; unplugging it closes it with the message.
    c.SelectPort(2);
    c.TogglePort();
    ASSERT_TRUE(c.PortOpen());
    printers.AddUsb("1-4", "33303900004");
    c.OnDeviceChange(ConsoleCore::kDeviceChangeCode);
    c.OnDeviceChange(3); // other codes are not looked at
    EXPECT_TRUE(c.PortOpen());
    printers.RemoveUsb("1-2", 0);
    c.OnDeviceChange(ConsoleCore::kDeviceChangeCode);
    EXPECT_FALSE(c.PortOpen());
    EXPECT_EQ(b.prompts.messages,
              QStringList{"Connection has been broken!\nUSB1 was lost: it was unplugged."});
    EXPECT_EQ(c.Controls().statusText, "Port closed. USB1 was lost: it was unplugged.");
    // The list shows the remaining printer, and what is selected is what Open opens.
    EXPECT_EQ(c.Controls().portEntries.value(c.Controls().portIndex), "USB1");
    EXPECT_EQ(c.SelectedKind(), LinkKind::Usb);
    PtyPeer other(printers.usbPairs[2]->b());
    c.TogglePort();
    ASSERT_TRUE(c.PortOpen());
    c.PrintTest();
    EXPECT_EQ(other.read(16, 5000), "Print test OK!\r\n");
}
