// The serial link over real ptys: socat joins ttyA (the link's port) and ttyB (the printer).

#include "CommonUtils.h"
#include "RecordingSink.h"
#include "SerialTermios.h"
#include "SocatPair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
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
    void send(CommonUtils& l, const std::string& bytes) {
        l.QueueSend(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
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

} // namespace

TEST_F(SerialLink, LargeSendArrivesWholeWithOneReport) {
    CommonUtils link;
    ASSERT_TRUE(open(link));
    EXPECT_EQ(link.Kind(), LinkKind::Serial);
    const std::string data = Pattern(10000);
    send(link, data);
    EXPECT_EQ(printer->read(data.size(), 5000), data);
    ASSERT_TRUE(sink->waitFor(WM_LINK_TX_DONE, 1));
    EXPECT_EQ(sink->values(WM_LINK_TX_DONE), std::vector<uint32_t>{10000});
}

TEST_F(SerialLink, EmptySendIsNotReportedAndRequestsKeepTheirOrder) {
    CommonUtils link;
    ASSERT_TRUE(open(link));
    send(link, "");
    send(link, "AB");
    send(link, "CDE");
    EXPECT_EQ(printer->read(5, 3000), "ABCDE");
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
    EXPECT_FALSE(open(link, 12345));
    EXPECT_FALSE(open(link, 9600, 'X'));
    EXPECT_FALSE(open(link, 9600, 'N', 8, 3));
    EXPECT_EQ(link.Kind(), LinkKind::None);

    // One program, one port: a second link cannot take a port that is open.
    CommonUtils first, second;
    ASSERT_TRUE(open(first));
    EXPECT_FALSE(open(second));
    first.ClosePort();
    EXPECT_TRUE(open(second));
}

TEST_F(SerialLink, CloseIsSafeAnyTimeAndReopenEndsEarlierMonitors) {
    CommonUtils link;
    link.ClosePort(); // never opened
    ASSERT_TRUE(open(link));
    link.ClosePort();
    link.ClosePort(); // twice
    EXPECT_EQ(link.Kind(), LinkKind::None);

    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(open(link)) << "reopen " << i; // no ClosePort between: the open retires
    EXPECT_TRUE(WaitUntil(2000, [&] { return link.RunningWorkers() == 1; }));
    send(link, "ok");
    EXPECT_EQ(printer->read(2, 3000), "ok");
    link.ClosePort();
    EXPECT_TRUE(WaitUntil(2000, [&] { return link.RunningWorkers() == 0; }));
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
    EXPECT_TRUE(WaitUntil(1000, [&] { return link.RunningWorkers() == 0; }));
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
    EXPECT_TRUE(WaitUntil(3000, [&] { return reopener->reopened == 1; }));
    send(link, "y");
    EXPECT_EQ(printer->read(2, 3000), "xy");
}

TEST_F(SerialLink, VanishedDeviceIsNoticedWithoutEndingTheLink) {
    CommonUtils link;
    ASSERT_TRUE(open(link));
    printer.reset();
    pair.stop();
    EXPECT_TRUE(WaitUntil(3000, [&] { return link.DeviceLost(); }));
    EXPECT_EQ(link.Kind(), LinkKind::Serial); // the owner decides when to close
    EXPECT_EQ(link.RunningWorkers(), 1);
    link.ClosePort();
    EXPECT_TRUE(WaitUntil(1000, [&] { return link.RunningWorkers() == 0; }));
}

TEST_F(SerialLink, DirectLinkWritesWithBothHandshakesAndNoWorker) {
    CommonUtils link;
    ASSERT_TRUE(link.OpenComPortDirect(pair.a(), "9600,E,7,2, 0"));
    EXPECT_EQ(link.RunningWorkers(), 0);
    const termios t = readBack();
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF));
    const std::string data = Pattern(5000);
    EXPECT_TRUE(link.WriteDirect(reinterpret_cast<const uint8_t*>(data.data()),
                                 static_cast<int>(data.size())));
    EXPECT_EQ(printer->read(data.size(), 3000), data);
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
