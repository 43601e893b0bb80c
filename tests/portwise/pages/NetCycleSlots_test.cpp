// The network cycle page's eight slots over a real console core: the defaults, when a slot may
// be used, and the addresses a run takes.

#include "ConsoleBench.h"
#include "NetCycleSlots.h"

#include <gtest/gtest.h>

TEST(NetCycleSlots, StartWithTheDefaultsDisabledAndSendToTickedSlotsInSlotOrder) {
    ConsoleBench b;
    ConsoleCore& c = b.Start();
    NetCycleSlots eight(c);
    eight.EnableAddressSlots(false, true);
    for (int i = 0; i < NetCycleSlots::kSlots; ++i) {
        EXPECT_EQ(eight.Address(i), QString("192.168.1.%1").arg(111 + i));
        EXPECT_FALSE(eight.Ticked(i));
        EXPECT_FALSE(eight.AddressEnabled(i));
    }
    EXPECT_FALSE(eight.SlotsEnabled());
    EXPECT_FALSE(c.NetCycleHasChecked());

    eight.EnableAddressSlots(true, false);
    EXPECT_FALSE(c.NetCycleHasChecked());
    eight.SetAddress(4, "127.0.0.5");
    eight.SetAddress(1, "0.0.0.0");
    eight.BoxClicked(4, true);
    eight.BoxClicked(1, true);
    EXPECT_TRUE(c.NetCycleHasChecked());
    EXPECT_TRUE(eight.AddressEnabled(1));
    EXPECT_FALSE(eight.AddressEnabled(0));
    EXPECT_EQ(eight.TargetAddresses(), (std::vector<std::string>{"0.0.0.0", "127.0.0.5"}));

    // Disabled again (a repeat run, Multiple "NO"): nothing usable, the ticks and addresses
    // kept for the next time.
    eight.EnableAddressSlots(false, false);
    EXPECT_FALSE(c.NetCycleHasChecked());
    EXPECT_FALSE(eight.AddressEnabled(1));
    EXPECT_TRUE(eight.Ticked(1));
    EXPECT_EQ(eight.Address(4), "127.0.0.5");
}
