// A page's run with a real console core: what a run takes from the console, and how the
// worker's reports reach the console (on its thread, the stop before the message).

#include "ConsoleBench.h"
#include "CyclePageRun.h"
#include "SerialCycle.h"

#include <QThread>

#include <algorithm>
#include <gtest/gtest.h>

TEST(CyclePageRun, TheSnapshotHoldsTheBytesTheConsoleWouldSend) {
    ConsoleBench b;
    struct Case {
        bool hex;
        QString typed;
        std::string sent; // the snapshot's send text
    } cases[] = {
        // Line breaks as CR LF, text in the printer's code page.
        {false, QString::fromUtf8("Ab\n\xE6\xB1\x89"), "Ab\r\n\xBA\xBA"},
        {false, "x\r\ny\n", "x\r\ny\r\n"},
        // HEX text stays text (the run converts it; CR and LF are skipped there).
        {true, "1B 40\n0A", "1B 40\r\n0A"},
    };
    ConsoleCore c(b.prompts, b.timers, "GBK");
    c.Start();
    c.SetIntervalText("250");
    c.SelectNetPort(1);
    c.SetSendNewLine(true);
    c.SetChineseMode(true);
    for (const Case& t : cases) {
        if (c.HexSendTicked() != t.hex)
            c.HexSendClicked(t.hex);
        c.SetSendPaneText(t.typed);
        c.SendAction(); // the port is closed: the text becomes the last send text
        const ConsoleSnapshot s = TakeConsoleSnapshot(c);
        EXPECT_EQ(s.sendText, t.sent) << t.typed.toStdString();
        EXPECT_EQ(s.hexSend, t.hex);
        EXPECT_TRUE(s.sendNewLine);
        EXPECT_TRUE(s.chineseMode);
        EXPECT_EQ(s.intervalMs, 250);
        EXPECT_EQ(s.netPort, 4000);
        EXPECT_EQ(s.logFolder, c.SaveDirectory().toStdString());
        EXPECT_TRUE(s.ports.empty() && s.addresses.empty());
    }
    c.Destroy();
}

TEST(CyclePageRun, AFailureIsShownOnTheWindowThreadAfterTheRepeatRunStopped) {
    ConsoleBench b(2);
    ConsoleCore& c = b.Start();
    c.SelectMultiple(1);
    c.HexSendClicked(false);
    c.SetSendPaneText("AB");
    c.AutoSendClicked(true); // the console asks its page for a repeat run
    ASSERT_TRUE(c.AutoSendOn());

    struct Seen {
        bool windowThread, autoSendOn, pageStopped;
    };
    std::vector<Seen> seen;
    b.prompts.onMessage = [&](const QString&) {
        const auto stop = RecordingPage::Call{"run", false, true};
        const auto& calls = b.comPage.calls;
        seen.push_back({QThread::currentThread() == qApp->thread(), c.AutoSendOn(),
                        std::find(calls.begin(), calls.end(), stop) != calls.end()});
    };
    CyclePageRun run(std::make_unique<SerialCycle>(), c);
    ConsoleSnapshot s = TakeConsoleSnapshot(c);
    s.ports = {{b.pairs[0]->a(), "9600,N,8,1"}, {b.pairs[1]->a(), "9600,N,8,1"}};
    PtyPeer first(b.pairs[0]->b());
    b.pairs[1]->stop(); // the second port is gone: the first cycle fails there
    run.Start(s, true);
    EXPECT_TRUE(ConsoleBench::WaitFor([&] { return !b.prompts.messages.isEmpty(); }));
    EXPECT_EQ(b.prompts.messages, QStringList{QString::fromStdString(
                                      b.pairs[1]->a() + " Open failed.\n" +
                                      "The port did not open: No such file or directory")});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].windowThread);
    EXPECT_FALSE(seen[0].autoSendOn);
    EXPECT_TRUE(seen[0].pageStopped);
    EXPECT_FALSE(run.Running());
    const std::string got = first.readQuiet(300);
    EXPECT_EQ(got.rfind("--->current count is: 1, time is: ", 0), 0u) << got;
    EXPECT_TRUE(got.ends_with("<---\nAB")) << got;
}
