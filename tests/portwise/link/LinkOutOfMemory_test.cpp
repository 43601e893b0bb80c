// The link's opens and sends when memory runs out: every allocation an open makes is failed in
// turn. An open must then fail cleanly (no exception, nothing running, nothing held), never
// half-succeed. This file replaces the program's operator new for the whole test binary; the
// replacement only fails allocations on a thread that asked for it.

#include "CommonUtils.h"
#include "FakeDeviceTree.h"
#include "FakePrinterNode.h"
#include "RecordingSink.h"
#include "SocatPair.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <new>

namespace {

thread_local long tFailAt = 0; // 1-based number of the allocation to fail; 0: none
thread_local long tCount = 0;

void* Allocate(std::size_t n) {
    if (tFailAt != 0 && ++tCount == tFailAt)
        throw std::bad_alloc();
    if (void* p = std::malloc(n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

// Fails allocation number n (counted from 1) made on this thread while it lives.
class FailAllocation {
public:
    explicit FailAllocation(long n) {
        tCount = 0;
        tFailAt = n;
    }
    ~FailAllocation() { tFailAt = 0; }
    bool hit() const { return tCount >= tFailAt; }
};

} // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

// Fails each allocation of `open` in turn until an open makes no more allocations than that;
// every failed open must leave the link closed and nothing running. Returns how many runs
// failed an allocation.
int FailEachAllocation(CommonUtils& link, const std::function<bool()>& open) {
    int failures = 0;
    for (long n = 1; n < 10000; ++n) {
        bool opened = false;
        bool hit = false;
        {
            FailAllocation fail(n);
            EXPECT_NO_THROW(opened = open()) << "allocation " << n;
            hit = fail.hit();
        }
        if (!hit) {
            EXPECT_TRUE(opened);
            link.ClosePort();
            return failures;
        }
        ++failures;
        if (!opened) {
            EXPECT_EQ(link.Kind(), LinkKind::None) << "allocation " << n;
            EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }))
                << "allocation " << n;
        }
        link.ClosePort();
        EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
    }
    ADD_FAILURE() << "the open never got through";
    return failures;
}

} // namespace

TEST(LinkOutOfMemory, OpensFailCleanlyAndLeaveThePortFree) {
    SocatPair pair;
    ASSERT_TRUE(pair.ok());
    FakeDeviceTree tree;
    FakePrinterNode usb(FakePrinterNode::Kind::Usb);
    ASSERT_TRUE(usb.ok());
    tree.AddUsbDevice("1-2", "0483", "5720", "S1");
    tree.AddUsbPrinterInterface("1-2", "1.0", "lp0");
    usb.linkAs(tree.dev() + "/usb/lp0");

    auto sink = std::make_shared<RecordingSink>();
    const std::string identity = "usb#vid_0483&pid_5720#S1#1-2"; // made before any failure
    CommonUtils link;
    EXPECT_GT(FailEachAllocation(link,
                                 [&] {
                                     return link.OpenComPort(sink, pair.a(), 9600, 'N', 8, 1, 0,
                                                             EV_RXCHAR, 1, 1);
                                 }),
              0);
    EXPECT_GT(FailEachAllocation(link, [&] { return link.OpenUsbPort(sink, identity); }), 0);

    // After all that, both ports are free and work.
    ASSERT_TRUE(link.OpenUsbPort(sink, identity));
    CommonUtils serial;
    ASSERT_TRUE(serial.OpenComPort(sink, pair.a(), 9600, 'N', 8, 1, 0, EV_RXCHAR, 1, 1));
    PtyPeer printer(pair.b());
    bool queued = true;
    {
        FailAllocation fail(1); // the copy of the request
        EXPECT_NO_THROW(queued = serial.QueueSend(reinterpret_cast<const uint8_t*>("x"), 1));
    }
    EXPECT_FALSE(queued);
    EXPECT_TRUE(serial.QueueSend(reinterpret_cast<const uint8_t*>("ok"), 2));
    EXPECT_EQ(printer.read(2, 10000), "ok");
}
