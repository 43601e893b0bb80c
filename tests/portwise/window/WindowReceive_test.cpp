// The receiving side in the real window beyond the original's: times in the receive pane (and
// in what Save writes), and "Capture to file", which keeps every byte whatever the pane does.

#include "SmallDisk.h"
#include "WindowBench.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <thread>

namespace {

QString PaneText(const WindowBench& b) {
    return b.Control<QPlainTextEdit>(ControlId::ReceivePane)->toPlainText();
}

bool Matches(const QString& text, const char* pattern) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

} // namespace

TEST(WindowReceive, TimeStartsEachLineAndEachBurstAndSaveKeepsThem) {
    WindowBench b;
    b.Open();
    PtyPeer printer(b.pairs[0]->b());
    b.Click(ControlId::OpenPort);
    b.Click(ControlId::Time);
    ASSERT_TRUE(printer.write("OK\r\nREADY"));
    ASSERT_TRUE(WindowBench::WaitFor([&] { return b.Core().RxCount() == 9; }));
    QTest::qWait(100); // a quiet gap: the next bytes are a burst of their own
    ASSERT_TRUE(printer.write("\x12"));
    ASSERT_TRUE(WindowBench::WaitFor([&] { return b.Core().RxCount() == 10; }));
    constexpr const char* stamp = "\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] ";
    const std::string chars = std::string("^") + stamp + "OK\\n" + stamp + "READY$";
    EXPECT_TRUE(WindowBench::WaitFor([&] { return Matches(PaneText(b), chars.c_str()); }))
        << PaneText(b).toStdString();
    b.Click(ControlId::HexShow);
    const std::string hex =
        std::string("^") + stamp + "4F 4B 0D 0A 52 45 41 44 59 \\n" + stamp + "12 $";
    EXPECT_TRUE(Matches(PaneText(b), hex.c_str())) << PaneText(b).toStdString();

    b.prompts.folders = {QString::fromStdString(b.home.file("out"))};
    b.Click(ControlId::Modify);
    b.Click(ControlId::Save);
    const std::string saved = ReadFileBytes(b.home.file("out/Rec00.txt"));
    const std::string file = std::string("^\\d{4}-\\d\\d-\\d\\d\\.\\.\\d\\d:\\d\\d:\\d\\d\\r\\n") +
                             stamp + "4F 4B 0D 0A 52 45 41 44 59 \\r\\n" + stamp + "12 $";
    EXPECT_TRUE(Matches(QString::fromLatin1(saved.c_str()), file.c_str())) << saved;

    // Kept for the next start.
    b.Close();
    b.Open();
    EXPECT_TRUE(b.Control<QCheckBox>(ControlId::Time)->isChecked());
}

TEST(WindowReceive, CaptureKeepsEveryByteWhateverThePaneShowsUntilThePortCloses) {
    WindowBench b;
    b.Open();
    auto* capture = b.Control<QCheckBox>(ControlId::Capture);
    EXPECT_FALSE(capture->isEnabled()); // a port to capture from first
    PtyPeer printer(b.pairs[0]->b());
    b.Click(ControlId::OpenPort);
    const std::string path = b.home.file("capture.bin");
    b.prompts.saveFiles = {QString::fromStdString(path)};
    b.Click(ControlId::Capture);
    ASSERT_TRUE(capture->isChecked());
    const QString idleTip = PortwiseTexts::CaptureToolTip();
    EXPECT_NE(capture->toolTip(), idleTip); // it names the file

    std::string sent;
    const auto send = [&](const std::string& bytes) {
        sent += bytes;
        ASSERT_TRUE(printer.write(bytes));
        ASSERT_TRUE(WindowBench::WaitFor(
            [&] { return b.Core().RxCount() == static_cast<int64_t>(sent.size()); }));
    };
    send(std::string("one\0\x11\x13\xFF", 7));
    b.Click(ControlId::Pause);
    send("two while paused");
    b.Click(ControlId::Pause);
    b.Click(ControlId::ClearReceive);
    std::string lines; // enough lines for the pane to empty itself
    for (int i = 0; i < 80; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    send(lines);
    EXPECT_TRUE(WindowBench::WaitFor(
        [&] { return PaneText(b).startsWith("***The Length of the Text is too long"); }));
    EXPECT_EQ(ReadFileBytes(path), sent);

    b.Click(ControlId::OpenPort); // closing the port ends the capture
    EXPECT_FALSE(capture->isChecked());
    EXPECT_EQ(capture->toolTip(), idleTip);
    EXPECT_FALSE(b.Core().Capturing());
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(printer.write("after"));
    ASSERT_TRUE(WindowBench::WaitFor([&] { return b.Core().RxCount() > 0; }));
    EXPECT_EQ(ReadFileBytes(path), sent);
    EXPECT_TRUE(b.prompts.messages.isEmpty());
}

TEST(WindowReceive, ACaptureThatCannotWriteStopsAndSaysWhy) {
    const std::string folder = "/tmp/portwise-capture-disk";
    SmallDisk disk(folder, "64k");
    if (!disk.mounted())
        GTEST_SKIP() << "needs root in a mount namespace of its own to mount a small tmpfs";
    WindowBench b;
    b.Open();
    PtyPeer printer(b.pairs[0]->b());
    b.Click(ControlId::OpenPort);
    b.prompts.saveFiles = {QString::fromStdString(folder + "/capture.bin")};
    b.Click(ControlId::Capture);
    const std::string flood(200000, 'z');
    bool written = false;
    std::thread writer([&] { written = printer.write(flood); }); // the window reads meanwhile
    ASSERT_TRUE(WindowBench::WaitFor([&] { return !b.prompts.messages.isEmpty(); }));
    EXPECT_EQ(b.prompts.messages,
              QStringList{QString::fromStdString("Capture to " + folder +
                                                 "/capture.bin failed: No space left on device")});
    EXPECT_FALSE(b.Control<QCheckBox>(ControlId::Capture)->isChecked());
    EXPECT_TRUE(b.Core().PortOpen()); // the port goes on; only the capture stopped
    EXPECT_TRUE(WindowBench::WaitFor([&] { return b.Core().RxCount() == 200000; }));
    writer.join();
    EXPECT_TRUE(written);
}

// A box stays open as long as its reader likes: the port is read all the while (the box once
// held the link's worker, and the printer's bytes piled up behind it).
TEST(WindowReceive, ReceivingGoesOnWhileAMessageBoxIsOpen) {
    const std::string folder = "/tmp/portwise-capture-box";
    SmallDisk disk(folder, "64k");
    if (!disk.mounted())
        GTEST_SKIP() << "needs root in a mount namespace of its own to mount a small tmpfs";
    WindowBench b;
    b.Open();
    PtyPeer printer(b.pairs[0]->b());
    b.Click(ControlId::OpenPort);
    b.prompts.saveFiles = {QString::fromStdString(folder + "/capture.bin")};
    b.Click(ControlId::Capture);
    constexpr int64_t kFlood = 1 << 20;
    int64_t rxWhileOpen = -1;
    b.prompts.onMessage = [&](const QString&) {
        // The box is open: the window's event loop runs, as a modal box's does.
        WindowBench::WaitFor([&] { return b.Core().RxCount() >= kFlood; }, 30000);
        rxWhileOpen = b.Core().RxCount();
    };
    std::thread writer([&] { printer.write(std::string(kFlood, 'z')); });
    ASSERT_TRUE(WindowBench::WaitFor([&] { return !b.prompts.messages.isEmpty(); }, 30000));
    EXPECT_EQ(rxWhileOpen, kFlood) << "the port was not read while the box was open";
    writer.join();
    EXPECT_TRUE(b.Core().PortOpen());
}
