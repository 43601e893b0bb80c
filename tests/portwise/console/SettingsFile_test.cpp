/*
 * Tests the settings file across starts of a console built by ConsoleBench. Start creates a
 * console core that reads the file, and CloseRequest writes the file back. Calling Start again on
 * the same bench reads what was just saved. The tests cover the defaults with no file, the exact
 * byte layout written, send texts that stay unchanged across restarts, files that are short or
 * malformed, and the folder taken from PORTWISE_SETTINGS_DIR together with the reason a write
 * fails.
 */
#include "ConsoleBench.h"
#include "SettingsFile.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// This is the file the tests read after a close and plant before a start, inside the bench's home
// folder.
std::string SettingsPath(const ConsoleBench& b) {
    return b.home.file("settings/Portwise.ini");
}

} // namespace

TEST(SettingsFile, FirstStartWithoutAFileShowsTheDefaults) {
    ConsoleBench b;
    ConsoleCore& c = b.Start();
    const ConsoleControls& k = c.Controls();
    EXPECT_EQ(k.portIndex, 0);
    // The port list begins with the first pair's a() name and ends with "Ethernet".
    EXPECT_EQ(k.portEntries.value(0).toStdString(), b.pairs[0]->a());
    EXPECT_EQ(k.portEntries.last(), "Ethernet");
    EXPECT_EQ(k.statusText, "Port closed.");
    EXPECT_EQ(
        (std::array{k.baudIndex, k.parityIndex, k.dataBitsIndex, k.stopBitsIndex, k.flowIndex}),
        (std::array{3, 0, 0, 0, 0})); // 9600, NONE, 8, 1, NONE
    EXPECT_EQ(k.address, "192.168.1.114");
    EXPECT_TRUE(k.hexSend);
    EXPECT_FALSE(k.hexShow);
    EXPECT_EQ(k.intervalText, "1000");
    EXPECT_TRUE(k.dtr && k.rts);
    EXPECT_TRUE(k.expanded);
    EXPECT_EQ(k.tab, 0);
    EXPECT_EQ(k.multipleIndex, 0);
    EXPECT_EQ(c.NetPort(), 9100);
    EXPECT_EQ(k.savePathText, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(k.sendFileText, "No File Selected.");
    EXPECT_EQ(c.SelectedKind(), LinkKind::Serial);
    EXPECT_TRUE(b.prompts.messages.isEmpty());
}

TEST(SettingsFile, ChoicesComeBackAtTheNextStart) {
    // The bench is built with 2 so that pairs[1] exists and can be chosen instead of the default
    // entry 0.
    ConsoleBench b(2);
    ConsoleCore& c = b.Start();
    c.SelectPort(b.Entry(b.pairs[1]->a()));
    c.SelectBaud(4);     // 19200
    c.SelectParity(2);   // EVEN
    c.SelectDataBits(1); // 7
    c.SelectStopBits(1); // 2
    c.SelectFlow(2);     // RTS/CTS
    c.SetAddress("127.0.9.3");
    c.SetSendPaneText("1B 40");
    // HEX send is switched off after "1B 40" is typed. So "1B 40" stays the HEX text, and the next
    // text becomes the ASCII text; each is saved under its own marker.
    c.HexSendClicked(false);
    c.SetSendPaneText(QString::fromUtf8("A\nB 中"));
    c.SetIntervalText("250");
    c.SetChineseMode(true);
    c.SetRts(false);
    c.HexShowClicked(true);
    c.MoreHidden(); // page area hidden
    // What older versions do not know comes after what they do.
    c.ReconnectClicked(true);
    c.TimeClicked(true);
    c.SetWindowGeometry(QRect(10, 20, 900, 650));
    c.CloseRequest();

    // After the port name, "19200,E,7,2, 2" holds the serial settings, ending with the flow index.
    // Next come the address, the flags with the interval and save path among them, then the two
    // texts between SendData_ASC, SendData_HEX and SendData_END. Last are the key=value lines.
    EXPECT_EQ(
        ReadFileBytes(SettingsPath(b)),
        b.pairs[1]->a() + "\n19200,E,7,2, 2\n127.0.9.3\n0\n1\n250\n" +
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString() +
            "\n0\n1\n1\n0\n0\nSendData_ASC\nA\nB \xE4\xB8\xAD\nSendData_HEX\n1B 40\n"
            "SendData_END\nReconnect=1\nTime=1\nWindow=10,20,900,650\n");

    // The same bench starts again, so this core reads the file written above.
    ConsoleCore& d = b.Start();
    const ConsoleControls& k = d.Controls();
    EXPECT_EQ(k.portIndex, b.Entry(b.pairs[1]->a()));
    EXPECT_EQ(
        (std::array{k.baudIndex, k.parityIndex, k.dataBitsIndex, k.stopBitsIndex, k.flowIndex}),
        (std::array{4, 2, 1, 1, 2}));
    EXPECT_EQ(k.address, "127.0.9.3");
    EXPECT_FALSE(k.hexSend);
    EXPECT_TRUE(k.hexShow);
    EXPECT_EQ(d.CycleMs(), 250);
    EXPECT_TRUE(k.chineseMode);
    EXPECT_FALSE(k.rts);
    EXPECT_FALSE(k.expanded);
    // The caption follows from the page area being hidden (expanded false).
    EXPECT_EQ(k.moreCaption, "More");
    EXPECT_TRUE(k.reconnect);
    EXPECT_TRUE(k.timestamps);
    EXPECT_EQ(d.WindowGeometry(), QRect(10, 20, 900, 650));
    // Each text comes back to its own mode, exactly as it was.
    EXPECT_EQ(k.sendPaneText, QString::fromUtf8("A\nB 中"));
    // Switching back to HEX shows the HEX text that was saved separately.
    d.HexSendClicked(true);
    EXPECT_EQ(d.Controls().sendPaneText, "1B 40");
}

// A send text is stored and read back unchanged, start after start: it once gained a line
// feed at each start, and the next Send put one more CR LF on the wire than was typed.
TEST(SettingsFile, SendTextsComeBackUnchangedAtEveryStart) {
    // The texts include a trailing line feed, a lone line feed and an empty text. These are the
    // cases where a line-based format could add or lose a line feed.
    const QString texts[] = {QString::fromUtf8("Hello 你好"), "two\nlines", "ends with\n", "\n",
                             ""};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        ConsoleBench b;
        ConsoleCore& c = b.Start();
        c.HexSendClicked(false);
        c.SetSendPaneText(text);
        c.CloseRequest();
        // The first save is the baseline. Every later start-and-close must write the same bytes.
        const std::string first = ReadFileBytes(SettingsPath(b));
        for (int start = 0; start < 3; ++start) {
            ConsoleCore& d = b.Start();
            EXPECT_EQ(d.Controls().sendPaneText, text);
            d.CloseRequest();
            EXPECT_EQ(ReadFileBytes(SettingsPath(b)), first);
        }
        // The text sent in ASCII mode after a reload must match what was typed.
        EXPECT_EQ(b.Start().AsciiSendData(), text);
    }
}

// Each file keeps what it holds and the defaults for the rest. "1.2.3" gains a 0, and in
// "300..7.x" 300 becomes 255 while the empty and non-numeric fields become 0. 1500000000 fits in
// an int and is kept, but 21474836470 does not and gives 1000.
TEST(SettingsFile, OddFilesKeepTheDefaultsForWhatTheyLack) {
    struct Case {
        const char* what;
        std::string content;
        int baudIndex;
        QString address;
        bool hexShow;
        QString interval;
        QString ascii;
    } cases[] = {
        {"five lines", "Nothing\n115200,O,8,1, 0\n127.0.0.7\n1\n1\n", 7, "127.0.0.7", true, "1000",
         ""},
        {"line 13 is not the marker",
         "x\n2400,N,8,1, 0\n1.2.3.4\n1\n0\n77\n/tmp\n0\n0\n1\n1\n1\nSendData\nhello\n", 1,
         "1.2.3.4", false, "77", ""},
        {"CR LF lines",
         "x\r\n4800,N,8,1, 0\r\n1.2.3\r\n1\r\n0\r\n5\r\n/tmp\r\n0\r\n0\r\n1\r\n1\r\n1\r\n"
         "SendData_ASC\r\nhi\r\nSendData_HEX\r\n",
         2, "1.2.3.0", false, "5", "hi"},
        {"empty file", "", 3, "192.168.1.114", false, "1000", ""},
        {"an address field out of range", "x\n9600,N,8,1, 0\n300..7.x\n", 3, "255.0.7.0", false,
         "1000", ""},
        // An interval is taken whole, or not at all when no interval can hold it.
        {"a ten-digit interval", "x\n9600,N,8,1, 0\n1.2.3.4\n1\n0\n1500000000\n", 3, "1.2.3.4",
         false, "1500000000", ""},
        {"an interval beyond any", "x\n9600,N,8,1, 0\n1.2.3.4\n1\n0\n21474836470\n", 3, "1.2.3.4",
         false, "1000", ""},
    };
    for (const auto& c : cases) {
        ConsoleBench b;
        // The folder is made first, then the file is planted where Start reads it.
        MakeDirs(b.home.file("settings"));
        WriteFileBytes(SettingsPath(b), c.content);
        const ConsoleControls& k = b.Start().Controls();
        EXPECT_EQ(k.portIndex, 0) << c.what;
        EXPECT_EQ(k.baudIndex, c.baudIndex) << c.what;
        EXPECT_EQ(k.address, c.address) << c.what;
        EXPECT_EQ(k.hexShow, c.hexShow) << c.what;
        EXPECT_EQ(k.intervalText, c.interval) << c.what;
        // HEX send and the expanded page stay at their defaults in every case.
        EXPECT_TRUE(k.hexSend) << c.what;
        EXPECT_TRUE(k.expanded) << c.what;
        // The click shows the ASCII text. Because k is a reference, the next check sees the pane
        // after the click.
        b.core->HexSendClicked(false);
        EXPECT_EQ(k.sendPaneText, c.ascii) << c.what;
    }
}

TEST(SettingsFile, FolderFollowsTheEnvironmentAndAFailedWriteSaysWhy) {
    TempDir dir;
    {
        // The folder a/b does not exist yet, and the write creates it.
        ScopedEnv env("PORTWISE_SETTINGS_DIR", dir.file("a/b"));
        EXPECT_EQ(SettingsFilePath().toStdString(), dir.file("a/b/Portwise.ini"));
        EXPECT_TRUE(WriteSettingsFile("x\n").ok);
        EXPECT_EQ(ReadFileBytes(dir.file("a/b/Portwise.ini")), "x\n");
    }
    {
        // A folder that cannot be made: nothing is written, and why is known.
        WriteFileBytes(dir.file("plain"), "");
        // "plain" is a regular file, so "plain/sub" cannot be made. The write fails with a reason,
        // and a read finds no file.
        ScopedEnv env("PORTWISE_SETTINGS_DIR", dir.file("plain/sub"));
        const SettingsWriteResult r = WriteSettingsFile("x\n");
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        SettingsFileContent content;
        EXPECT_FALSE(ReadSettingsFile(content));
    }
}
