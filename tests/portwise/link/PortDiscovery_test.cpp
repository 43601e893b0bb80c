/*
 * Tests port discovery against fake sysfs and dev trees: numeric sorting of port names, serial
 * ports with a UART check plus extras from PORTWISE_EXTRA_PORTS, and parallel lp0 to lp19 that
 * open. USB devices are turned into identity texts, and only the maker's printers are accepted and
 * numbered USB1 upward. An identity is mapped back to its printer node only while the same device
 * is present.
 */
#include "PortDiscovery.h"

#include "FakeDeviceTree.h"
#include "FakePrinterNode.h"
#include "Process.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(PortDiscovery, SortsByNumberWithinEachNameKeepingEqualKeysInOrder) {
    struct Row {
        PortList in, out;
    };
    // Names are compared by their text part, then by number, so COM9 comes before COM10 and
    // /dev/ttyACM0 before /dev/ttyS1. COM7, COM007 and COM07 all have the number 7 and keep their
    // input order, which shows the sort is stable.
    const Row rows[] = {
        {{"COM10", "COM3", "COM1"}, {"COM1", "COM3", "COM10"}},
        {{"COM9", "COM10", "COM2"}, {"COM2", "COM9", "COM10"}},
        {{"COM7", "COM1", "COM007", "COM07"}, {"COM1", "COM7", "COM007", "COM07"}},
        {{"/dev/ttyS10", "/dev/ttyS2", "/dev/ttyS1"}, {"/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS10"}},
        {{"/dev/ttyUSB0", "/dev/ttyS4", "/dev/ttyACM0", "/dev/ttyS1"},
         {"/dev/ttyACM0", "/dev/ttyS1", "/dev/ttyS4", "/dev/ttyUSB0"}},
        {{"/dev/rfcomm", "/dev/rfcomm0"}, {"/dev/rfcomm", "/dev/rfcomm0"}},
        {{}, {}},
        {{"COM4"}, {"COM4"}},
    };
    for (const Row& row : rows) {
        PortList ports = row.in;
        SortPortsByNumber(ports);
        EXPECT_EQ(ports, row.out);
    }
}

TEST(PortDiscovery, RootsComeFromTheEnvironment) {
    {
        // An unset variable and an empty one both fall back to the system roots.
        ScopedEnv sys("PORTWISE_SYSFS_ROOT", std::nullopt), dev("PORTWISE_DEV_ROOT", "");
        EXPECT_EQ(SysfsRoot(), "/sys");
        EXPECT_EQ(DevRoot(), "/dev");
    }
    // A trailing slash is dropped: /tmp/x/sys/ is returned as /tmp/x/sys.
    ScopedEnv sys("PORTWISE_SYSFS_ROOT", "/tmp/x/sys/"), dev("PORTWISE_DEV_ROOT", "/tmp/x/dev");
    EXPECT_EQ(SysfsRoot(), "/tmp/x/sys");
    EXPECT_EQ(DevRoot(), "/tmp/x/dev");
}

TEST(PortDiscovery, SerialPortsAreDevicesWithKnownUartsInNaturalOrderThenExtras) {
    FakeDeviceTree tree;
    tree.AddTty("ttyS10", true, "4");
    tree.AddTty("ttyS2", true, "4");
    tree.AddTty("ttyS0", true, "4");
    // Type "0" marks a slot with no UART, so ttyS3 is left out.
    tree.AddTty("ttyS3", true, "0"); // a reserved slot without a UART
    tree.AddTty("ttyS4");            // no type attribute: asks the node, which is no tty
    tree.AddPlainNode("ttyS4");
    tree.AddTty("ttyUSB0");     // adapters are listed without a UART check
    tree.AddTty("tty1", false); // virtual terminal: no device link
    tree.AddTty("ptmx", false);
    const std::string extraA = tree.AddPtyNode("extra/ttyA");
    const std::string extraB = tree.AddPtyNode("extra/ttyB");
    // Entries are separated by ':'; the missing file and the empty entry are skipped, and the rest
    // follow the sorted devices in the order given (B before A).
    ScopedEnv extra("PORTWISE_EXTRA_PORTS",
                    extraB + ":" + tree.dev() + "/extra/missing::" + extraA);

    // The existing "kept" entry survives, so EnumComPorts appends to the list rather than
    // replacing it.
    PortList ports{"kept"};
    EnumComPorts(ports);
    const std::string d = tree.dev();
    EXPECT_EQ(ports, (PortList{"kept", d + "/ttyS0", d + "/ttyS2", d + "/ttyS10", d + "/ttyUSB0",
                               extraB, extraA}));
}

TEST(PortDiscovery, ParallelPortsAreTheOpenableLp0ToLp19InOrder) {
    FakeDeviceTree tree;
    const std::string d = tree.dev();
    FakePrinterNode lp3(FakePrinterNode::Kind::Parallel), lp2(FakePrinterNode::Kind::Parallel);
    ASSERT_TRUE(lp3.ok() && lp2.ok());
    lp3.linkAs(d + "/lp3");
    tree.AddPtyNode("lp0");
    lp2.linkAs(d + "/lp2");
    tree.AddPtyNode("lp19");
    // lp20 is outside lp0 to lp19, and lp4 is a regular file; the expected list has neither.
    tree.AddPtyNode("lp20");                       // beyond LPT20
    WriteFileBytes(tree.AddPlainNode("lp4"), "x"); // a file, not a port

    // Another program holds lp2: the port admits one open at a time, so it is not listed.
    const int held = open(lp2.path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(held, 0);
    PortList ports;
    EnumLptPorts(ports);
    EXPECT_EQ(ports, (PortList{d + "/lp0", d + "/lp3", d + "/lp19"}));
    close(held);
    // WaitUntil polls until lp3 has no open handle left after discovery.
    EXPECT_TRUE(WaitUntil(10000, [&] { return lp3.opensNow() == 0; }))
        << "discovery lets every port go again";
}

namespace {
// Two printers of the maker, another device, a root hub and an interface entry.
void AddUsbDevices(FakeDeviceTree& tree) {
    tree.AddUsbDevice("usb1", "1d6b", "0002");
    tree.AddUsbDevice("1-10", "067B", "2305");
    tree.AddUsbDevice("1-2", "1234", "5678", "S#1 x");
    tree.AddUsbDevice("1-1", "0483", "5720", "ABC123");
    tree.AddUsbPrinterInterface("1-1", "1.0", "lp0");
    tree.AddUsbPrinterInterface("1-10", "1.0", "lp1", "usb");
    // This folder has no id files, and it gives no identity text below.
    MakeDirs(tree.sys() + "/bus/usb/devices/2-1"); // half-gone device without ids
}
} // namespace

TEST(PortDiscovery, UsbDevicesBecomeIdentityTextsInEnumerationOrder) {
    FakeDeviceTree tree;
    AddUsbDevices(tree);
    PortList paths;
    EnumUsbDevicePaths(paths);
    // The root hub and 2-1 are absent. Hex ids are lowercased (067B becomes 067b), '#' and blanks
    // in a serial become '_', and an empty serial leaves two '#' side by side.
    EXPECT_EQ(paths, (PortList{"usb#vid_0483&pid_5720#ABC123#1-1",
                               "usb#vid_1234&pid_5678#S_1_x#1-2", "usb#vid_067b&pid_2305##1-10"}));
}

TEST(PortDiscovery, AcceptsTheMakersPrintersAndNumbersThem) {
    std::map<int, std::string> byNumber{{7, "stale"}};
    const PortList paths{"usb#vid_0483&pid_5720#A#1-1", "usb#vid_067b&pid_2305##1-2",
                         "usb#vid_1234&pid_5678##1-3",  "usb#VID_0483&PID_5720#B#1-4",
                         "usb#vid_0483&pid_2305##1-5",  "usb#vid_067b&pid_2305#C#2-1"};
    // Only 0483/5720 and 067b/2305 in lowercase form are accepted; VID_ in capitals and the mixed
    // 0483/2305 are refused. The stale entry 7 is dropped, and numbers start at 1 in list order.
    EXPECT_EQ(AcceptUsbPrinters(paths, byNumber),
              (std::vector<std::string>{"USB1", "USB2", "USB3"}));
    EXPECT_EQ(byNumber, (std::map<int, std::string>{{1, paths[0]}, {2, paths[1]}, {3, paths[5]}}));

    // An empty list also empties the map.
    EXPECT_TRUE(AcceptUsbPrinters({}, byNumber).empty());
    EXPECT_TRUE(byNumber.empty());
}

TEST(PortDiscovery, FindsThePrinterNodeOfAnIdentityOnlyWhileThatDeviceIsThere) {
    FakeDeviceTree tree;
    AddUsbDevices(tree);
    const std::string lp0 = tree.AddPtyNode("usb/lp0");
    const std::string lp1 = tree.AddPtyNode("usb/lp1");

    struct Row {
        std::string identity, node;
    };
    // A node is returned only when vendor, product, serial and bus name all match a device present
    // now and it has a printer interface; a name with a path in it yields nothing.
    const Row rows[] = {
        {"usb#vid_0483&pid_5720#ABC123#1-1", lp0},
        {"usb#vid_067b&pid_2305##1-10", lp1},                // older kernels' "usb" class folder
        {"usb#vid_1234&pid_5678#S_1_x#1-2", ""},             // present, but no printer interface
        {"usb#vid_0483&pid_5720#ABC123#3-1", ""},            // unplugged
        {"usb#vid_0483&pid_5721#ABC123#1-1", ""},            // another device on that port now
        {"usb#vid_0483&pid_5720#OTHER#1-1", ""},             // same model, another unit
        {"usb#vid_0483&pid_5720#ABC123#../devices/1-1", ""}, // not a device name
        {"usb#vid_0483&pid_5720#ABC123#", ""},
        {"garbage", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(UsbNodeForIdentity(row.identity), row.node) << row.identity;

    // The same identity gives "" once its node file is removed.
    std::filesystem::remove(lp0);
    EXPECT_EQ(UsbNodeForIdentity(rows[0].identity), "") << "node gone";
}
