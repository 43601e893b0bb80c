/*
 * Checks how the port list is built and read. SortedPorts keeps local ports and network printers,
 * drops repeats and sorts the rest; PreselectedPort picks the index shown first. KindOfPort and
 * SerialSettingsApply classify a URI by its scheme. ExtraPorts and ExtraPortUris add ports named
 * in two environment variables.
 */
#include "PortList.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

TEST(PortList, KeepsLocalSchemesAndNetworkPrintersSortedWithoutDuplicates) {
    // The ipp and lpd entries are dropped, and the second parallel:/dev/lp0 is dropped as a
    // repeat; the rest come out ordered by scheme and then by path.
    const QStringList ports = SortedPorts(
        {"usb://VK/VK-400?serial=1", "socket://127.0.0.1", "serial:/dev/ttyS10?baud=115200",
         "serial:/dev/ttyS1?baud=115200", "parallel:/dev/lp0", "serial:/dev/ttyS4?baud=115200",
         "ipp://x/printers/y", "parallel:/dev/lp0", "lpd://192.0.2.4/queue"});
    // Numbers in order: ttyS4 before ttyS10.
    EXPECT_EQ(ports, QStringList({"parallel:/dev/lp0", "serial:/dev/ttyS1?baud=115200",
                                  "serial:/dev/ttyS4?baud=115200", "serial:/dev/ttyS10?baud=115200",
                                  "socket://127.0.0.1", "usb://VK/VK-400?serial=1"}));
}

TEST(PortList, PreselectsTheFirstParallelPortElseTheFirst) {
    EXPECT_EQ(PreselectedPort({"parallel:/dev/lp0", "parallel:/dev/lp1", "serial:/dev/ttyS4"}), 0);
    // The scheme test ignores case, so PARALLEL: at index 2 wins over the serial port at index 0;
    // with no parallel port the first entry is picked, and an empty list gives -1.
    EXPECT_EQ(PreselectedPort({"serial:/dev/ttyS4", "usb://a", "PARALLEL:/dev/lp1"}), 2);
    EXPECT_EQ(PreselectedPort({"serial:/dev/ttyS4", "usb://a"}), 0);
    EXPECT_EQ(PreselectedPort({}), -1);
}

TEST(PortList, KindsAndSerialLists) {
    EXPECT_EQ(KindOfPort(QStringLiteral("serial:/dev/ttyS4")), PortKind::Serial);
    EXPECT_EQ(KindOfPort(QStringLiteral("parallel:/dev/lp0")), PortKind::Parallel);
    EXPECT_EQ(KindOfPort(QStringLiteral("usb://VK/VK-400")), PortKind::Usb);
    EXPECT_EQ(KindOfPort(QStringLiteral("socket://127.0.0.1")), PortKind::Network);
    EXPECT_EQ(KindOfPort(QStringLiteral("socket")), PortKind::Other); // a scheme, no printer
    EXPECT_EQ(KindOfPort(QStringLiteral("ipp://x/printers/y")), PortKind::Other);
    // The scheme at the start decides; serial: further inside a URI does not make it a serial
    // port.
    EXPECT_TRUE(SerialSettingsApply(QStringLiteral("serial:/dev/ttyS4?baud=9600")));
    EXPECT_FALSE(SerialSettingsApply(QStringLiteral("usb://VK/serial:x")));
}

TEST(PortList, ExtraPortsAreSerialPorts) {
    // Paths are split at colons, with the empty piece between the two colons dropped, and each
    // path becomes a serial: URI; with no value set, the list is empty.
    ScopedEnv extra("PORTWISE_EXTRA_PORTS", "/tmp/a/ttyA::/dev/rfcomm0");
    EXPECT_EQ(ExtraPorts(), QStringList({"serial:/tmp/a/ttyA", "serial:/dev/rfcomm0"}));
    ScopedEnv none("PORTWISE_EXTRA_PORTS", std::nullopt);
    EXPECT_TRUE(ExtraPorts().isEmpty());
}

TEST(PortList, ExtraUrisJoinTheListAsTheyAre) {
    // URIs are split at blanks and kept whole; passed to SortedPorts, they join the system list
    // while its ipp entry is still dropped.
    ScopedEnv extra("SETWELL_EXTRA_PORTS", "socket://127.0.0.1:9100  serial:/dev/ttyS4");
    EXPECT_EQ(ExtraPortUris(), QStringList({"socket://127.0.0.1:9100", "serial:/dev/ttyS4"}));
    EXPECT_EQ(SortedPorts({"serial:/dev/ttyS4", "ipp://x/y"}, ExtraPortUris()),
              QStringList({"serial:/dev/ttyS4", "socket://127.0.0.1:9100"}));
}
