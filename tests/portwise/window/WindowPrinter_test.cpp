// The window against the virtual receipt printer: its status answers in plain words.

#include "ElidedLabel.h"
#include "Process.h"
#include "StatusQueries.h"
#include "WindowBench.h"

#include <gtest/gtest.h>

TEST(Window, SaysWhatThePrintersStatusAnswerMeans) {
    TempDir dir;
    const std::string link = dir.file("printer");
    ChildProcess printer({PORTWISE_PRINTER, "--link", link, "--paper-end", "--cover-open",
                          "--no-render", "--out", dir.file("out")},
                         dir.file("stdout"), dir.file("stderr"));
    ASSERT_TRUE(WaitUntil(20000, [&] {
        return ReadFileBytes(dir.file("stdout")).find("\nready\n") != std::string::npos;
    })) << ReadFileBytes(dir.file("stderr"));

    WindowBench b(0);
    ScopedEnv ports("PORTWISE_EXTRA_PORTS", link);
    b.Open();
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(b.Core().PortOpen());
    auto* status = b.Control<ElidedLabel>(ControlId::Status);
    EXPECT_EQ(status->toolTip(), status->Text()); // nothing asked yet

    const auto ask = [&](const QString& hex, const QString& meaning) {
        WindowBench::TypeInto(b.Control(ControlId::SendPane), hex); // HEX Send is on
        b.Click(ControlId::Send);
        EXPECT_TRUE(WindowBench::WaitFor([&] { return status->toolTip().endsWith(meaning); }))
            << status->toolTip().toStdString();
        EXPECT_EQ(status->toolTip(), status->Text() + "\n" + meaning);
        b.Click(ControlId::ClearSend); // Clear the send pane
    };
    ask("10 04 04", "Printer status (DLE EOT 4, 7Eh): paper near end; paper end");
    // An identity answer before the status byte is no status.
    ask("1D 49 01 10 04 02",
        "Printer status (DLE EOT 2, 36h): cover open; printing stopped by paper end");

    // A status answer belongs to the port it came from.
    b.Click(ControlId::OpenPort);
    EXPECT_EQ(status->toolTip(), "Port closed.");
    EXPECT_TRUE(b.prompts.messages.isEmpty());

    ChineseTexts zh;
    ASSERT_TRUE(zh.ok());
    EXPECT_EQ(DescribeStatusByte(4, 0x7E),
              QString::fromUtf8("打印机状态（DLE EOT 4，7Eh）：纸将尽；缺纸"));
}
