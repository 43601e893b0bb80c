// The serial link over real ptys: socat joins ttyA (the link's port) and ttyB (the printer).
// Where a pty is kinder than a UART (its close never waits, its output never stalls), a strict
// fake node stands in.

#include "CommonUtils.h"
#include "FakePrinterNode.h"
#include "RecordingSink.h"
#include "SerialTermios_p.h"
#include "SocatPair.h"

#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uint32_t kConsoleMask = EV_RXCHAR | EV_CTS | EV_DSR | EV_RLSD;

class SerialLink : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pair.ok()) << "socat did not make the pty pair";
        printer = std::make_unique<PtyPeer>(pair.b());
        ASSERT_TRUE(printer->ok());
    }
    bool open(CommonUtils& l, int baud = 9600, char parity = 'N', int data = 8, int stop = 1,
              int flow = 0) {
        return l.OpenComPort(sink, pair.a(), baud, parity, data, stop, flow, kConsoleMask, 1, 1);
    }
    bool send(CommonUtils& l, const std::string& bytes) {
        return l.QueueSend(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    termios readBack() {
        termios t{};
        int fd = ::open(pair.a().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        EXPECT_GE(fd, 0);
        tcgetattr(fd, &t);
        ::close(fd);
        return t;
    }

    SocatPair pair;
    std::unique_ptr<PtyPeer> printer;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return s;
}

bool send_(CommonUtils& l, const std::string& bytes) {
    return l.QueueSend(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::size_t Unread(int fd) {
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 && n > 0 ? static_cast<std::size_t>(n) : 0;
}

} // namespace

TEST_F(SerialLink, LargeSendArrivesWholeWithOneReport) {
    CommonUtils link;
    ASSERT_TRUE(open(link));
    EXPECT_EQ(link.Kind(), LinkKind::Serial);
    const std::string data = Pattern(10000);
    send(link, data);
    EXPECT_EQ(printer->read(data.size(), 10000), data);
    ASSERT_TRUE(sink->waitFor(WM_LINK_TX_DONE, 1));
    EXPECT_EQ(sink->values(WM_LINK_TX_DONE), std::vector<uint32_t>{10000});
}

TEST_F(SerialLink, EmptySendIsNotReportedAndRequestsKeepTheirOrder) {
    CommonUtils link;
    ASSERT_TRUE(open(link));
    EXPECT_TRUE(send(link, ""));
    EXPECT_TRUE(send(link, "AB"));
    EXPECT_TRUE(send(link, "CDE"));
    EXPECT_EQ(printer->read(5, 10000), "ABCDE");
    ASSERT_TRUE(sink->waitFor(WM_LINK_TX_DONE, 2));
    EXPECT_EQ(sink->values(WM_LINK_TX_DONE), (std::vector<uint32_t>{2, 3}));
}

TEST_F(SerialLink, ReceivedBytesArriveOneByOneInOrderAsUnsignedValues) {
    CommonUtils link;
    ASSERT_TRUE(open(link));
    ASSERT_TRUE(printer->write("\x41\xFF"));
    ASSERT_TRUE(sink->waitFor(WM_LINK_RX_BYTE, 2));
    EXPECT_EQ(sink->values(WM_LINK_RX_BYTE), (std::vector<uint32_t>{0x41, 0xFF}));
    // A pty has no modem lines: no line events, modem status unavailable.
    EXPECT_EQ(sink->count(WM_LINK_LINE_EVENT), 0u);
    uint32_t status = 99;
    EXPECT_FALSE(link.ReadModemStatus(status));
    EXPECT_EQ(status, 0u);

    const std::string burst = Pattern(20000);
    sink->clear();
    ASSERT_TRUE(printer->write(burst));
    ASSERT_TRUE(sink->waitFor(WM_LINK_RX_BYTE, burst.size(), 10000));
    EXPECT_EQ(sink->rxBytes(), burst);
}

TEST_F(SerialLink, LineSettingsReachTheDevice) {
    struct Case {
        int baud, stop, flow;
        bool cstopb, crtscts, ixon;
    } cases[] = {{9600, 1, 0, false, false, false},
                 {19200, 2, 1, true, false, true},
                 {115200, 1, 2, false, true, false}};
    for (const auto& c : cases) {
        CommonUtils link;
        ASSERT_TRUE(open(link, c.baud, 'N', 8, c.stop, c.flow)) << c.baud;
        const termios t = readBack();
        speed_t expected{};
        ASSERT_TRUE(BaudToSpeed(c.baud, expected));
        EXPECT_EQ(cfgetospeed(&t), expected);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.cstopb) << c.baud;
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.crtscts) << c.baud;
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.ixon) << c.baud;
    }
}

TEST_F(SerialLink, RefusesWhatItCannotOpenOrConfigure) {
    TempDir dir;
    WriteFileBytes(dir.file("plain"), "x");
    CommonUtils link;
    EXPECT_FALSE(
        link.OpenComPort(sink, dir.file("missing"), 9600, 'N', 8, 1, 0, kConsoleMask, 1, 1));
    EXPECT_FALSE(link.OpenComPort(sink, dir.file("plain"), 9600, 'N', 8, 1, 0, kConsoleMask, 1, 1));
    // Settings the port cannot take: the open fails after it had the device, and must neither
    // keep it nor leave the link that was open before.
    for (const auto& bad : {std::make_tuple(12345, 'N', 1), std::make_tuple(9600, 'X', 1),
                            std::make_tuple(9600, 'N', 3)}) {
        ASSERT_TRUE(open(link));
        EXPECT_FALSE(open(link, std::get<0>(bad), std::get<1>(bad), 8, std::get<2>(bad)));
        EXPECT_EQ(link.Kind(), LinkKind::None);
        EXPECT_FALSE(send(link, "x"));
        CommonUtils other;
        EXPECT_TRUE(open(other)) << "the failed open still holds the port";
    }
    EXPECT_EQ(printer->readQuiet(200), "");

    // One program, one port: a second link cannot take a port that is open.
    CommonUtils first, second;
    ASSERT_TRUE(open(first));
    EXPECT_FALSE(open(second));
    first.ClosePort();
    EXPECT_TRUE(open(second));
}

// The exclusive mode belongs to the open link. A pty keeps its tty while the other side stays
// open, so a mode left behind would lock every later program without privileges out of it.
TEST_F(SerialLink, ClosingGivesUpTheExclusiveMode) {
    const auto exclusive = [&] {
        int fd = ::open(pair.a().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        int on = -1;
        EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &on), 0);
        ::close(fd);
        return on;
    };
    CommonUtils link;
    ASSERT_TRUE(open(link));
    EXPECT_EQ(exclusive(), 1) << "root passes the mode, so it can be read while the link is open";
    link.ClosePort();
    EXPECT_EQ(exclusive(), 0);
    ASSERT_TRUE(link.OpenComPortDirect(pair.a(), "9600,N,8,1, 0"));
    link.ClosePort();
    EXPECT_EQ(exclusive(), 0);
}

TEST_F(SerialLink, CloseIsSafeAnyTimeAndReopenEndsEarlierMonitors) {
    CommonUtils link, other;
    link.ClosePort(); // never opened
    ASSERT_TRUE(open(link));
    link.ClosePort();
    link.ClosePort(); // twice
    EXPECT_FALSE(send(link, "x"));
    ASSERT_TRUE(open(other)) << "a closed link lets its port go";
    other.ClosePort();

    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(open(link)) << "reopen " << i; // no ClosePort between: the open retires
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 1; }));
    send(link, "ok");
    EXPECT_EQ(printer->read(2, 10000), "ok");
    link.ClosePort();
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
}

TEST_F(SerialLink, CloseDuringAFloodEndsTheMonitorPromptly) {
    CommonUtils link;
    ASSERT_TRUE(open(link));
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        const std::string chunk = Pattern(4096);
        while (flooding)
            printer->write(chunk);
    });
    ASSERT_TRUE(sink->waitFor(WM_LINK_RX_BYTE, 10000));
    link.ClosePort();
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
    flooding = false;
    flood.join();
}

TEST_F(SerialLink, OwnerMayCloseAndReopenFromInsideANotification) {
    CommonUtils link;
    struct Reopener : LinkSink {
        CommonUtils* link = nullptr;
        std::string path;
        std::atomic<int> reopened{0};
        void OnLinkNotification(uint32_t msg, uint32_t) override {
            if (msg != WM_LINK_TX_DONE)
                return;
            link->ClosePort();
            if (link->OpenComPort(nullptr, path, 9600, 'N', 8, 1, 0, EV_RXCHAR, 1, 1))
                ++reopened;
        }
    };
    auto reopener = std::make_shared<Reopener>();
    reopener->link = &link;
    reopener->path = pair.a();
    ASSERT_TRUE(link.OpenComPort(reopener, pair.a(), 9600, 'N', 8, 1, 0, EV_RXCHAR, 1, 1));
    send(link, "x");
    EXPECT_TRUE(WaitUntil(10000, [&] { return reopener->reopened == 1; }));
    send(link, "y");
    EXPECT_EQ(printer->read(2, 10000), "xy");
}

// A hung-up tty reports input and hang-up together; it is a lost device whatever the owner
// asked to hear (told once, at once), and the monitor must stop watching it rather than spin.
TEST(SerialHangUp, VanishedDeviceIsNoticedWhateverTheMaskWithoutEndingTheLink) {
    for (const uint32_t mask : {kConsoleMask, EV_CTS | EV_DSR | EV_RLSD, 0u}) {
        SCOPED_TRACE(mask);
        SocatPair pair;
        ASSERT_TRUE(pair.ok());
        auto sink = std::make_shared<RecordingSink>();
        CommonUtils link;
        ASSERT_TRUE(link.OpenComPort(sink, pair.a(), 9600, 'N', 8, 1, 0, mask, 1, 1));
        pair.stop();
        EXPECT_TRUE(WaitUntil(10000, [&] { return link.DeviceLost(); }));
        EXPECT_TRUE(sink->waitFor(WM_LINK_LOST, 1));
        EXPECT_EQ(sink->values(WM_LINK_LOST), std::vector<uint32_t>{0u}); // a hang-up
        EXPECT_EQ(link.LostReason(), 0);
        EXPECT_EQ(link.Kind(), LinkKind::Serial); // the owner decides when to close
        EXPECT_EQ(link.RunningWorkers(), 1);
        EXPECT_TRUE(send_(link, "x")); // taken, and dropped by the gone device, quietly
        link.ClosePort();
        EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
        EXPECT_EQ(sink->count(WM_LINK_TX_DONE), 0u);
        EXPECT_EQ(sink->count(WM_LINK_LOST), 1u);
    }
}

// The flow control is the one the text names: a cycle row showing none once ran with both.
TEST_F(SerialLink, DirectLinkWritesWithTheTextsFlowControlAndNoWorker) {
    CommonUtils link;
    const struct {
        const char* text;
        bool rtsCts, xonXoff;
    } flows[] = {{"9600,N,8,1, 0", false, false},
                 {"9600,N,8,1", false, false},
                 {"9600,N,8,1, 1", false, true},
                 {"9600,N,8,1, 2", true, false},
                 {"9600,N,8,1, 7", false, false}};
    for (const auto& f : flows) {
        ASSERT_TRUE(link.OpenComPortDirect(pair.a(), f.text)) << f.text;
        const termios t = readBack();
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, f.rtsCts) << f.text;
        EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), f.xonXoff) << f.text;
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), f.xonXoff ? (IXON | IXOFF) : 0u) << f.text;
        link.ClosePort();
    }
    ASSERT_TRUE(link.OpenComPortDirect(pair.a(), "9600,E,7,2, 0"));
    EXPECT_EQ(link.RunningWorkers(), 0);
    const termios t = readBack();
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    const std::string data = Pattern(5000);
    EXPECT_TRUE(link.WriteDirect(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    EXPECT_EQ(printer->read(data.size(), 10000), data);
    link.ClosePort();

    ASSERT_TRUE(link.OpenComPortDirect(pair.a(), "9600,N,8,1, 0"));
    EXPECT_FALSE(readBack().c_cflag & CSTOPB);
    link.ClosePort();
    // A parity letter other than E or O means none.
    ASSERT_TRUE(link.OpenComPortDirect(pair.a(), "9600,M,8,1, 0"));
    EXPECT_FALSE(readBack().c_cflag & CMSPAR);
    link.ClosePort();
    EXPECT_FALSE(link.WriteDirect(reinterpret_cast<const uint8_t*>("a"), 1)); // closed
}

// A printer that streams status while the owner is slower than the stream: a waiting send must
// still go out after at most one read, not once the driver happens to be empty.
TEST_F(SerialLink, AStreamingPrinterDoesNotHoldSendsBack) {
    struct SlowSink : LinkSink {
        std::atomic<std::size_t> bytes{0};
        void OnLinkNotification(uint32_t msg, uint32_t) override {
            if (msg != WM_LINK_RX_BYTE)
                return;
            std::this_thread::sleep_for(std::chrono::microseconds(150));
            ++bytes;
        }
    };
    auto slow = std::make_shared<SlowSink>();
    CommonUtils link;
    ASSERT_TRUE(link.OpenComPort(slow, pair.a(), 115200, 'N', 8, 1, 0, kConsoleMask, 1, 1));
    std::atomic<bool> streaming{true};
    std::thread stream([&] {
        const std::string status(512, '\x12');
        while (streaming)
            printer->write(status);
    });
    ASSERT_TRUE(WaitUntil(10000, [&] { return slow->bytes > 0; }));
    ASSERT_TRUE(send(link, "X"));
    // The pass being reported may hold up to 64 KB (10 s for this owner, more under the
    // sanitizers); the next one ends at its first read, for the send.
    EXPECT_EQ(printer->read(1, 60000), "X");
    streaming = false;
    stream.join();
    link.ClosePort();
}

// A batch that a close cuts short is not reported: its count belongs to a link the owner gave
// up and would be counted against the next one.
TEST_F(SerialLink, ABatchCutShortByACloseIsNotReported) {
    CommonUtils link;
    ASSERT_TRUE(open(link));
    ASSERT_TRUE(send(link, Pattern(1 << 20))); // far more than the ptys and socat hold
    ASSERT_TRUE(WaitUntil(10000, [&] { return Unread(printer->fd()) > 0; }));
    link.ClosePort();
    ASSERT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
    EXPECT_EQ(sink->count(WM_LINK_TX_DONE), 0u);
}

// A sink that throws ends the worker that called it, not the program.
TEST_F(SerialLink, ASinkThatThrowsEndsOnlyItsWorker) {
    struct Throwing : LinkSink {
        void OnLinkNotification(uint32_t, uint32_t) override { throw std::runtime_error("sink"); }
    };
    CommonUtils link;
    ASSERT_TRUE(link.OpenComPort(std::make_shared<Throwing>(), pair.a(), 9600, 'N', 8, 1, 0,
                                 kConsoleMask, 1, 1));
    ASSERT_TRUE(printer->write("boom"));
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
    link.ClosePort();
    ASSERT_TRUE(open(link));
    ASSERT_TRUE(printer->write("ok"));
    EXPECT_TRUE(sink->waitFor(WM_LINK_RX_BYTE, 2));
}

// A UART's last close waits (30 s by default) for output the printer does not take, and an
// open of the port waits for that close. The owner must get its thread back at once, and be
// able to open the port again right away.
TEST(SerialClose, NeverWaitsForAPrinterThatHoldsTheLine) {
    FakePrinterNode port(FakePrinterNode::Kind::Serial);
    ASSERT_TRUE(port.ok());
    port.setClosingWaitMs(10 * 60 * 1000);
    port.setOffline(true);
    auto sink = std::make_shared<RecordingSink>();
    for (const bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "direct" : "monitor");
        CommonUtils link;
        const std::string data = Pattern(1000);
        if (direct) {
            ASSERT_TRUE(link.OpenComPortDirect(port.path(), "9600,N,8,1, 0"));
            link.WriteDirect(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        } else {
            ASSERT_TRUE(
                link.OpenComPort(sink, port.path(), 9600, 'N', 8, 1, 2, kConsoleMask, 1, 1));
            ASSERT_TRUE(send_(link, data));
        }
        ASSERT_TRUE(WaitUntil(10000, [&] { return port.queued() == data.size(); }));

        auto closed = std::async(std::launch::async, [&] { link.ClosePort(); });
        const bool returned =
            closed.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (!returned)
            port.setOffline(false); // let the close end, so the test can
        closed.wait();
        EXPECT_TRUE(returned) << "ClosePort waited for the printer";
        EXPECT_EQ(port.queued(), 0u);
        EXPECT_EQ(port.written(), "") << "the bytes the printer did not take are dropped";

        EXPECT_TRUE(link.OpenComPortDirect(port.path(), "9600,N,8,1, 0")) << "reopen";
        link.ClosePort();
        port.setOffline(true);
    }
}

// The write time-out of a direct link: a printer that holds the line makes the write fail after
// 1 s per byte plus 1 s, rather than hang or report success.
TEST(SerialDirect, AWriteThePrinterNeverTakesFailsAfterItsTimeOut) {
    FakePrinterNode port(FakePrinterNode::Kind::Serial);
    ASSERT_TRUE(port.ok());
    port.setQueueSize(0); // nothing fits: the driver has no room until the printer takes data
    port.setOffline(true);
    CommonUtils link;
    ASSERT_TRUE(link.OpenComPortDirect(port.path(), "9600,N,8,1, 0"));
    EXPECT_FALSE(link.WriteDirect(reinterpret_cast<const uint8_t*>("A"), 1));
    EXPECT_GT(port.refusedWrites(), 0);
    port.setOffline(false);
    EXPECT_TRUE(link.WriteDirect(reinterpret_cast<const uint8_t*>("B"), 1));
    EXPECT_EQ(port.written(), "B");
    link.ClosePort();
}

// What the printer sent is the owner's, whatever is sent meanwhile: bytes still in the driver
// when a write starts were once purged with it (an auto send lost part of every capture).
TEST_F(SerialLink, SendingNeverDiscardsWhatWasReceived) {
    // Holds each hand-over until the test lets it go, so bytes reach the driver while the
    // owner is busy and a send is waiting.
    struct HoldingSink : RecordingSink {
        std::atomic<int> held{0};
        std::atomic<int> released{0};
        void OnLinkBytes(const uint8_t* data, std::size_t count) override {
            RecordingSink::OnLinkBytes(data, count);
            const int mine = ++held;
            while (released < mine)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    auto holding = std::make_shared<HoldingSink>();
    CommonUtils link;
    ASSERT_TRUE(link.OpenComPort(holding, pair.a(), 9600, 'N', 8, 1, 0, kConsoleMask, 1, 1));
    const auto arrive = [&](const std::string& bytes) {
        ASSERT_TRUE(printer->write(bytes));
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // socat hands it on
    };
    ASSERT_TRUE(printer->write("first;"));
    ASSERT_TRUE(WaitUntil(10000, [&] { return holding->held == 1; }));
    // While the owner is busy, a second answer reaches the driver and a send is queued.
    arrive("second;");
    ASSERT_TRUE(send(link, "Q"));
    holding->released = 1;
    // The second answer is handed over with the send waiting; a third one comes meanwhile,
    // just before the send is written.
    ASSERT_TRUE(WaitUntil(10000, [&] { return holding->held == 2; }));
    arrive("third;");
    holding->released = 1000;
    EXPECT_EQ(printer->read(1, 10000), "Q");
    EXPECT_TRUE(holding->waitFor(WM_LINK_RX_BYTE, 19, 10000));
    EXPECT_EQ(holding->rxBytes(), "first;second;third;");
    link.ClosePort();
}

// A peer that echoes everything (cat on the far pty) fills its side when nobody reads: the
// port must be read while a long request goes out, or both ends wait for ever. And a close
// during the write says how far the request got.
TEST(SerialEcho, ALongSendToAnEchoingPeerGoesOutWholeAndItsEchoComesBack) {
    // Takes every read whole: a megabyte of single-byte events would be the test's own stall.
    struct BulkSink : LinkSink {
        std::mutex m;
        std::string rx;
        std::vector<uint32_t> tx;
        void OnLinkNotification(uint32_t msg, uint32_t wParam) override {
            std::lock_guard lock(m);
            if (msg == WM_LINK_TX_DONE)
                tx.push_back(wParam);
        }
        void OnLinkBytes(const uint8_t* data, std::size_t count) override {
            std::lock_guard lock(m);
            rx.append(reinterpret_cast<const char*>(data), count);
        }
        std::size_t received() {
            std::lock_guard lock(m);
            return rx.size();
        }
    };
    TempDir dir;
    const std::string port = dir.file("pE");
    ChildProcess socat({"socat", "pty,raw,echo=0,link=" + port, "exec:cat"});
    ASSERT_TRUE(WaitUntil(10000, [&] { return access(port.c_str(), F_OK) == 0; }));
    auto sink = std::make_shared<BulkSink>();
    CommonUtils link;
    ASSERT_TRUE(link.OpenComPort(sink, port, 115200, 'N', 8, 1, 0, kConsoleMask, 1, 1));
    const std::string data = Pattern(1 << 20);
    ASSERT_TRUE(send_(link, data));
    EXPECT_TRUE(WaitUntil(120000, [&] { return sink->received() >= data.size(); }))
        << "the send stalled after " << link.PassedBytes() << " bytes";
    EXPECT_TRUE(WaitUntil(10000, [&] {
        std::lock_guard lock(sink->m);
        return !sink->tx.empty();
    }));
    link.ClosePort();
    std::lock_guard lock(sink->m);
    EXPECT_EQ(sink->tx, std::vector<uint32_t>{1u << 20});
    EXPECT_TRUE(sink->rx == data) << sink->rx.size() << " bytes came back";
    EXPECT_EQ(link.QueuedBytes(), data.size());
    EXPECT_EQ(link.PassedBytes(), data.size());
}

TEST_F(SerialLink, ACloseDuringASendTellsHowFarItGot) {
    CommonUtils link;
    ASSERT_TRUE(open(link));
    ASSERT_TRUE(send(link, "AB"));
    EXPECT_EQ(printer->read(2, 10000), "AB");
    ASSERT_TRUE(sink->waitFor(WM_LINK_TX_DONE, 1));
    const uint64_t start = link.QueuedBytes();
    EXPECT_EQ(start, 2u);
    ASSERT_TRUE(send(link, Pattern(1 << 20))); // far more than the ptys and socat hold
    ASSERT_TRUE(WaitUntil(10000, [&] { return Unread(printer->fd()) > 0; }));
    link.ClosePort();
    const uint64_t gone = link.PassedBytes() - start;
    EXPECT_GT(gone, 0u);
    EXPECT_LT(gone, 1u << 20);
    // Everything counted as gone reached the far end (and nothing more).
    EXPECT_EQ(printer->readQuiet(500).size(), gone);
}
