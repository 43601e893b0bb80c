/*
 * Checks the USB scan over a FakeDeviceTree, whose sys() and dev() roots are passed to
 * ScanUsbDevices. Each device found carries an identity string and the node of its printer
 * interface. IsMakersUsbPrinter and FindUsbPrinter test devices against one vendor, product and
 * serial, and UsbPortNameFor picks the port text an install uses.
 */
#include "FakeDeviceTree.h"
#include "UsbPrinterScan.h"

#include <gtest/gtest.h>

TEST(UsbPrinterScan, IdentityTextsOfTheTree) {
    FakeDeviceTree tree;
    tree.AddUsbDevice("1-1", "0483", "5720", "11101800002");
    tree.AddUsbPrinterInterface("1-1", "1.0", "lp0");
    tree.AddUsbDevice("2-3", "067B", "2305");
    tree.AddUsbPrinterInterface("2-3", "1.0", "lp1", "usb");
    const auto devices =
        ScanUsbDevices(QString::fromStdString(tree.sys()), QString::fromStdString(tree.dev()));
    ASSERT_EQ(devices.size(), 2u);
    // The identity is "usb#vid_<vid>&pid_<pid>#<serial>#<port>" with the hex in lower case ("067B"
    // becomes "067b"). A device with no serial leaves "##".
    EXPECT_EQ(devices[0].identity, QStringLiteral("usb#vid_0483&pid_5720#11101800002#1-1"));
    EXPECT_EQ(devices[0].printerNode, QString::fromStdString(tree.dev() + "/usb/lp0"));
    EXPECT_EQ(devices[1].identity, QStringLiteral("usb#vid_067b&pid_2305##2-3"));
    EXPECT_EQ(devices[1].printerNode, QString::fromStdString(tree.dev() + "/usb/lp1"));
    EXPECT_TRUE(IsMakersUsbPrinter(devices[0]));
    EXPECT_FALSE(IsMakersUsbPrinter(devices[1]));
}

TEST(UsbPrinterScan, FindsOnlyTheMakersPrinterWithItsSerial) {
    FakeDeviceTree tree;
    // A match needs vendor, product and serial all equal, so each near miss fails. A device on a
    // nested port such as "3-1.4" is still found.
    EXPECT_FALSE(FindUsbPrinter());
    tree.AddUsbDevice("1-1", "0483", "5720", "99999999999"); // same model, another serial
    tree.AddUsbDevice("1-2", "0483", "5721", "11101800002"); // another product
    EXPECT_FALSE(FindUsbPrinter());
    tree.AddUsbDevice("3-1.4", "0483", "5720", "11101800002");
    EXPECT_TRUE(FindUsbPrinter());
}

TEST(UsbPrinterScan, PortNamePrefersTheUriCupsLists) {
    UsbDevice d{QStringLiteral("usb#vid_0483&pid_5720#11101800002#1-1"), QStringLiteral("1-1"),
                QStringLiteral("/dev/usb/lp0")};
    // A CUPS URI whose serial query equals the device's serial wins over the others. Without one,
    // the port falls back to "parallel:" plus the printer node, and with no node the result is
    // empty.
    EXPECT_EQ(
        UsbPortNameFor(d, {"usb://Other/Printer?serial=1", "usb://VK/VK-400?serial=11101800002"}),
        QStringLiteral("usb://VK/VK-400?serial=11101800002"));
    EXPECT_EQ(UsbPortNameFor(d, {"usb://Other/Printer?serial=1"}),
              QStringLiteral("parallel:/dev/usb/lp0"));
    d.printerNode.clear();
    EXPECT_TRUE(UsbPortNameFor(d, {}).isEmpty());
}
