/*
 * Tests the watcher of the device root named by PORTWISE_DEV_ROOT. A wait with nothing happening
 * returns false after its full span. A burst of nodes made close together is reported by one wait.
 * A later removal is reported, and so is a node in a usb folder made after the watcher started.
 */
#include "DeviceWatcher.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A watcher on a temp dev root (inotify mode), created after the root exists.
struct WatchedRoot {
    TempDir dir;
    // Members are built in declaration order, so the variable points at the temp folder before the
    // watcher is constructed.
    ScopedEnv env{"PORTWISE_DEV_ROOT", dir.path()};
    DeviceWatcher watcher;
};

} // namespace

TEST(DeviceWatcher, TimesOutWhenNothingChanges) {
    WatchedRoot root;
    ASSERT_TRUE(root.watcher.IsValid());
    EXPECT_GE(root.watcher.Fd(), 0);
    EXPECT_FALSE(root.watcher.Drain());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(root.watcher.WaitForChange(300, 50));
    // The first argument of WaitForChange works as the wait's limit in milliseconds; this check
    // allows 10 ms below it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
}

TEST(DeviceWatcher, ReportsABurstOfChangesOnce) {
    WatchedRoot root;
    ASSERT_TRUE(root.watcher.IsValid());
    // A device coming up: several nodes appear, a little apart, as udev or the kernel make them.
    std::thread plug([&] {
        for (const char* name : {"ttyUSB0", "ttyUSB1", "serial", "lp0"}) {
            WriteFileBytes(root.dir.file(name), "");
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    });
    EXPECT_TRUE(root.watcher.WaitForChange(3000, 200));
    plug.join();
    EXPECT_FALSE(root.watcher.WaitForChange(400, 50)) << "the burst was reported once";

    // A removal counts as a change, just as a creation does.
    std::filesystem::remove(root.dir.file("ttyUSB1"));
    EXPECT_TRUE(root.watcher.WaitForChange(3000, 100));
    EXPECT_FALSE(root.watcher.WaitForChange(300, 50));
}

TEST(DeviceWatcher, SeesPrinterNodesInAUsbFolderThatAppearsLater) {
    WatchedRoot root;
    ASSERT_TRUE(root.watcher.IsValid());
    MakeDirs(root.dir.file("usb"));
    EXPECT_TRUE(root.watcher.WaitForChange(3000, 100));

    // The folder made after start is watched as well, so a node created inside it wakes the wait.
    WriteFileBytes(root.dir.file("usb/lp0"), "");
    EXPECT_TRUE(root.watcher.WaitForChange(3000, 100));
}
