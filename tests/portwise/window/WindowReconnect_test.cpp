// "Reconnect" in the real window: a lost serial or USB port is opened again, with the same
// settings, when it comes back at its path, or as the same USB device (serial number) on
// another path; and it receives and sends as before.

#include "ElidedLabel.h"
#include "FakePrinterNode.h"
#include "WindowBench.h"

#include <QComboBox>
#include <QPlainTextEdit>

#include <filesystem>
#include <gtest/gtest.h>

namespace {

QString StatusText(const WindowBench& b) {
    return b.Control<ElidedLabel>(ControlId::Status)->Text();
}

// Waits up to 5 s for the core to start waiting to reconnect, then checks that the port is closed,
// that the status line names the port and the reason, and that no message box was shown.
// ASSERT_TRUE in a void helper only returns from the helper, so a failed wait does not stop the
// calling test.
void ExpectWaiting(const WindowBench& b, const QString& port, const QString& why) {
    ASSERT_TRUE(WindowBench::WaitFor([&] { return b.Core().WaitingToReconnect(); }, 5000));
    EXPECT_FALSE(b.Core().PortOpen());
    EXPECT_EQ(StatusText(b),
              port + " was lost: " + why + ". Waiting for it to come back (Reconnect).");
    EXPECT_TRUE(b.prompts.messages.isEmpty()); // no box to click away meanwhile
}

} // namespace

TEST(WindowReconnect, APtyMadeAgainAtItsPathIsOpenedAgainAndReceives) {
    WindowBench b;
    b.Open();
    // Reconnect is ticked before the port opens, so a lost port leaves the core waiting instead of
    // closing with a box.
    b.Click(ControlId::Reconnect);
    b.Choose(ControlId::Baud, 6); // 57600
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(b.Core().PortOpen());

    // The path is taken from the pair before it stops, because the lost and reopened status lines
    // name it.
    const QString port = QString::fromStdString(b.pairs[0]->a());
    b.pairs[0]->stop();
    ExpectWaiting(b, port, "it hung up (unplugged, or its other end went away)");

    // start() makes the pty again at the same path. The reopened status still reads 57600, which
    // shows the chosen settings were kept.
    ASSERT_TRUE(b.pairs[0]->start());
    ASSERT_TRUE(WindowBench::WaitFor([&] { return b.Core().PortOpen(); }, 5000));
    EXPECT_EQ(StatusText(b), "Reopened: " + port + " OPENED,57600,N,8,1; CTS=0 DSR=0 RLSD=0");
    // The peer is made only after start(), on the far end of the pair that now exists.
    PtyPeer printer(b.pairs[0]->b());
    ASSERT_TRUE(printer.write("back"));
    EXPECT_TRUE(WindowBench::WaitFor([&] {
        return b.Control<QPlainTextEdit>(ControlId::ReceivePane)->toPlainText() == "back";
    }));
    // Print Test checks the send direction after the reopen, as the write above checks receiving.
    b.Click(ControlId::PrintTest);
    EXPECT_EQ(printer.read(16, 5000), "Print test OK!\r\n");

    // Kept for the next start.
    b.Close();
    b.Open();
    EXPECT_TRUE(b.Control<QAbstractButton>(ControlId::Reconnect)->isChecked());
}

TEST(WindowReconnect, AUsbPrinterPluggedBackInIsOpenedAgain) {
    WindowBench b;
    FakePrinterNode first(FakePrinterNode::Kind::Usb);
    ASSERT_TRUE(first.ok());
    // The serial number given here is what later ties the device on 1-3 to this one.
    b.tree.AddUsbDevice("1-2", "0483", "5720", "11101800002");
    b.tree.AddUsbPrinterInterface("1-2", "1.0", "lp0");
    first.linkAs(b.tree.dev() + "/usb/lp0");
    b.Open();
    // Item 1 is the USB printer, after the bench's pty at item 0.
    ASSERT_EQ(b.Control<QComboBox>(ControlId::Port)->itemText(1), "USB1");
    b.Choose(ControlId::Port, 1);
    b.Click(ControlId::Reconnect);
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(b.Core().PortOpen());

    // Unplugged: the node hangs up and goes, with the device's sysfs entries.
    first.unplug();
    std::filesystem::remove(b.tree.dev() + "/usb/lp0");
    std::filesystem::remove_all(b.tree.sys() + "/bus/usb/devices/1-2");
    std::filesystem::remove_all(b.tree.sys() + "/bus/usb/devices/1-2:1.0");
    ExpectWaiting(b, "USB1", "the device was removed");

    // Plugged into another socket: the same printer (its serial number) on another path.
    FakePrinterNode second(FakePrinterNode::Kind::Usb);
    ASSERT_TRUE(second.ok());
    // Same vendor, product and serial, but on socket 1-3 as lp1. The window still calls it USB1,
    // and its status carries no line settings.
    b.tree.AddUsbDevice("1-3", "0483", "5720", "11101800002");
    b.tree.AddUsbPrinterInterface("1-3", "1.0", "lp1");
    second.linkAs(b.tree.dev() + "/usb/lp1");
    ASSERT_TRUE(WindowBench::WaitFor([&] { return b.Core().PortOpen(); }, 5000));
    EXPECT_EQ(StatusText(b), "Reopened: USB1 OPENED.");
    b.Click(ControlId::PrintTest);
    EXPECT_EQ(second.waitWritten(16, 5000), "Print test OK!\r\n");
    second.answer("\x12");
    EXPECT_TRUE(WindowBench::WaitFor([&] { return b.Core().RxCount() == 1; }));
}

TEST(WindowReconnect, AUsbSerialAdapterBackOnAnotherPathIsFoundByItsSerialNumber) {
    // No socat pairs, so the USB serial pty node is the only serial entry, at item 0.
    WindowBench b(0);
    b.tree.AddUsbSerialTty("ttyUSB0", "1-4", "067b", "2303", "A10K5J3X");
    const std::string before = b.tree.AddPtyNode("ttyUSB0");
    b.Open();
    ASSERT_EQ(b.Control<QComboBox>(ControlId::Port)->itemText(0).toStdString(), before);
    b.Click(ControlId::Reconnect);
    b.Choose(ControlId::Baud, 4); // 19200
    b.Click(ControlId::OpenPort);
    ASSERT_TRUE(b.Core().PortOpen());

    // Only the node and its tty entry go, so the reason given is a hang-up, unlike the USB
    // printer's removal.
    b.tree.RemovePtyNode("ttyUSB0");
    b.tree.RemoveUsbSerialTty("ttyUSB0", "1-4");
    ExpectWaiting(b, QString::fromStdString(before),
                  "it hung up (unplugged, or its other end went away)");

    // The serial number matches on ttyUSB1 under 1-5. The port list then selects the new path, and
    // the status keeps 19200.
    b.tree.AddUsbSerialTty("ttyUSB1", "1-5", "067b", "2303", "A10K5J3X");
    const std::string after = b.tree.AddPtyNode("ttyUSB1");
    ASSERT_TRUE(WindowBench::WaitFor([&] { return b.Core().PortOpen(); }, 5000));
    EXPECT_EQ(StatusText(b).toStdString(),
              "Reopened: " + after + " OPENED,19200,N,8,1; CTS=0 DSR=0 RLSD=0");
    EXPECT_EQ(b.Control<QComboBox>(ControlId::Port)->currentText().toStdString(), after);
}
