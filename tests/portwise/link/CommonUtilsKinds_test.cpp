// The parallel, USB and network kinds of the link: printer nodes on the drivers' terms (one
// open at a time, lp's always-ready poll, usblp's EAGAIN while out of paper, a hang-up when
// unplugged), fake sysfs trees, and real loopback servers (a web server on port 80 and a print
// port) for network printers.

#include "CommonUtils.h"
#include "FakeDeviceTree.h"
#include "FakePrinterNode.h"
#include "RecordingSink.h"
#include "TcpPeer.h"
#include "WebFixture.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

using Node = FakePrinterNode::Kind;

std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 13 + 5) & 0xFF);
    return s;
}

bool Send(CommonUtils& l, const std::string& bytes) {
    return l.QueueSend(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A USB printer in a fake tree whose usblp node is a strict fake.
struct FakeUsbPrinter {
    FakeUsbPrinter(const std::string& vid, const std::string& pid) {
        tree.AddUsbDevice("1-2", vid, pid, "11101800002");
        tree.AddUsbPrinterInterface("1-2", "1.0", "lp0");
        node.linkAs(tree.dev() + "/usb/lp0");
        identity = "usb#vid_" + vid + "&pid_" + pid + "#11101800002#1-2";
    }
    FakeDeviceTree tree;
    FakePrinterNode node{Node::Usb};
    std::string identity;
};

} // namespace

TEST(ParallelLink, WritesEachRequestWholeAndCanBeReopenedFromItsReport) {
    FakeDeviceTree tree;
    FakePrinterNode printer(Node::Parallel);
    ASSERT_TRUE(printer.ok());
    const std::string lp0 = tree.dev() + "/lp0";
    printer.linkAs(lp0);

    CommonUtils link;
    // The console closes and reopens a parallel port inside its handling of every report; the
    // port admits one open at a time, so the close must have let it go.
    struct Reopener : RecordingSink {
        CommonUtils* link = nullptr;
        std::string path;
        std::shared_ptr<LinkSink> self;
        std::atomic<int> reopened{0};
        void OnLinkNotification(uint32_t msg, uint32_t w) override {
            RecordingSink::OnLinkNotification(msg, w);
            if (msg != WM_LINK_TX_DONE)
                return;
            link->ClosePort();
            reopened += link->OpenLptPort(self, path) ? 1 : 0;
        }
    };
    auto sink = std::make_shared<Reopener>();
    sink->link = &link;
    sink->path = lp0;
    ASSERT_TRUE(link.OpenLptPort(sink, lp0));
    sink->self = sink; // broken below, before the test ends
    EXPECT_EQ(link.Kind(), LinkKind::Parallel);
    EXPECT_EQ(link.RunningWorkers(), 1);

    const std::string data = Pattern(10000);
    ASSERT_TRUE(Send(link, data));
    EXPECT_EQ(printer.waitWritten(data.size(), 10000), data);
    ASSERT_TRUE(sink->waitFor(WM_LINK_TX_DONE, 1));
    EXPECT_TRUE(WaitUntil(10000, [&] { return sink->reopened == 1; }));
    ASSERT_TRUE(Send(link, "again"));
    EXPECT_EQ(printer.waitWritten(data.size() + 5, 10000), data + "again");
    // The link is the sink's until its second reopen is done (one owner thread at a time).
    EXPECT_TRUE(WaitUntil(10000, [&] { return sink->reopened == 2; }));
    EXPECT_EQ(sink->values(WM_LINK_TX_DONE), (std::vector<uint32_t>{10000, 5}));
    EXPECT_EQ(printer.refusedOpens(), 0);
    link.ClosePort();
    sink->self.reset();
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
}

TEST(ParallelLink, OpensOnlyAnExistingDeviceNodeAndNeverWritesAPlainFile) {
    FakeDeviceTree tree;
    const std::string plain = tree.AddPlainNode("lp2");
    WriteFileBytes(plain, "data");
    auto sink = std::make_shared<RecordingSink>();
    CommonUtils link;
    EXPECT_FALSE(link.OpenLptPort(sink, tree.dev() + "/lp1")); // missing
    EXPECT_FALSE(link.OpenLptPort(sink, plain));
    EXPECT_FALSE(Send(link, "XYZ"));
    EXPECT_EQ(ReadFileBytes(plain), "data");
    EXPECT_EQ(link.RunningWorkers(), 0);
}

TEST(UsbLink, ReadablePrinterIsOpenedOnceForBothDirectionsAndReportsBytesUnsigned) {
    FakeUsbPrinter usb("0483", "5720");
    ASSERT_TRUE(usb.node.ok());
    auto sink = std::make_shared<RecordingSink>();
    CommonUtils link;
    ASSERT_TRUE(link.OpenUsbPort(sink, usb.identity));
    EXPECT_EQ(link.Kind(), LinkKind::Usb);
    EXPECT_TRUE(link.UsbReadable());
    EXPECT_EQ(link.RunningWorkers(), 2);
    EXPECT_EQ(usb.node.opensNow(), 1);
    EXPECT_EQ(usb.node.refusedOpens(), 0);

    const std::string reply = "\xC8" + Pattern(600);
    usb.node.answer(reply);
    ASSERT_TRUE(sink->waitFor(WM_LINK_RX_BYTE, reply.size()));
    EXPECT_EQ(sink->values(WM_LINK_RX_BYTE).front(), 200u);
    EXPECT_EQ(sink->rxBytes(), reply);

    const std::string data = Pattern(10000);
    ASSERT_TRUE(Send(link, data));
    EXPECT_EQ(usb.node.waitWritten(data.size(), 10000), data);
    ASSERT_TRUE(sink->waitFor(WM_LINK_TX_DONE, 1));
    EXPECT_EQ(sink->values(WM_LINK_TX_DONE), std::vector<uint32_t>{10000});

    // The printer is this link's while it is open.
    CommonUtils other;
    EXPECT_FALSE(other.OpenUsbPort(sink, usb.identity));
    link.ClosePort();
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
    EXPECT_TRUE(other.OpenUsbPort(sink, usb.identity));
}

TEST(UsbLink, WriteOnlyPrinterGetsNoReaderAndAbsentPrintersDoNotOpen) {
    FakeUsbPrinter usb("067b", "2305");
    ASSERT_TRUE(usb.node.ok());
    auto sink = std::make_shared<RecordingSink>();
    CommonUtils link;
    ASSERT_TRUE(link.OpenUsbPort(sink, usb.identity));
    EXPECT_FALSE(link.UsbReadable());
    EXPECT_EQ(link.RunningWorkers(), 1);
    ASSERT_TRUE(Send(link, "abc"));
    EXPECT_EQ(usb.node.waitWritten(3, 10000), "abc");

    // A failed open ends the link that was open: nothing is left running or held.
    EXPECT_FALSE(link.OpenUsbPort(sink, "usb#vid_0483&pid_5720#X#9-9"));
    EXPECT_EQ(link.Kind(), LinkKind::None);
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
    EXPECT_TRUE(WaitUntil(10000, [&] { return usb.node.opensNow() == 0; }));
    EXPECT_TRUE(IsReadableUsbIdentity("usb#vid_0483&pid_5720#1#1-1"));
    EXPECT_FALSE(IsReadableUsbIdentity("usb#VID_0483&PID_5720#1#1-1"));
    EXPECT_FALSE(IsReadableUsbIdentity("usb#vid_067b&pid_2305#1#1-1"));
}

TEST(UsbLink, UnpluggedPrinterIsALostDevice) {
    FakeUsbPrinter usb("0483", "5720");
    ASSERT_TRUE(usb.node.ok());
    auto sink = std::make_shared<RecordingSink>();
    CommonUtils link;
    ASSERT_TRUE(link.OpenUsbPort(sink, usb.identity));
    usb.node.unplug();
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.DeviceLost(); }));
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 1; })); // reader ended
    Send(link, "lost"); // the writer meets the gone device and reports nothing
    link.ClosePort();
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
    EXPECT_EQ(sink->count(WM_LINK_TX_DONE), 0u);
    EXPECT_EQ(sink->values(WM_LINK_LOST), std::vector<uint32_t>{ENODEV}); // once, and why
}

// A printer out of paper (USB) or off-line (parallel) refuses writes while poll says it has
// room. The writer must pause between tries rather than retry at full speed, and finish the
// request once the printer takes data again.
TEST(PrinterLinks, RefusedWritesBackOffUntilThePrinterTakesDataAgain) {
    for (const Node kind : {Node::Usb, Node::Parallel}) {
        SCOPED_TRACE(kind == Node::Usb ? "usb" : "parallel");
        FakeDeviceTree tree;
        FakePrinterNode node(kind);
        ASSERT_TRUE(node.ok());
        auto sink = std::make_shared<RecordingSink>();
        CommonUtils link;
        if (kind == Node::Usb) {
            tree.AddUsbDevice("1-2", "067b", "2305", "S1");
            tree.AddUsbPrinterInterface("1-2", "1.0", "lp0");
            node.linkAs(tree.dev() + "/usb/lp0");
            node.setPaperOut(true);
            ASSERT_TRUE(link.OpenUsbPort(sink, "usb#vid_067b&pid_2305#S1#1-2"));
        } else {
            node.linkAs(tree.dev() + "/lp0");
            node.setOffline(true);
            ASSERT_TRUE(link.OpenLptPort(sink, tree.dev() + "/lp0"));
        }
        ASSERT_TRUE(Send(link, "hello"));
        ASSERT_TRUE(WaitUntil(10000, [&] { return node.refusedWrites() > 0; }));
        // A second of refusals: pauses growing to a few milliseconds allow some hundred tries;
        // retrying at once makes tens of thousands.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        EXPECT_LT(node.refusedWrites(), 400);
        kind == Node::Usb ? node.setPaperOut(false) : node.setOffline(false);
        EXPECT_EQ(node.waitWritten(5, 10000), "hello");
        ASSERT_TRUE(sink->waitFor(WM_LINK_TX_DONE, 1));
        EXPECT_EQ(sink->values(WM_LINK_TX_DONE), std::vector<uint32_t>{5});
        EXPECT_FALSE(link.DeviceLost());
    }
}

class NetworkLink : public ::testing::Test {
protected:
    // Each test takes its own loopback address; port 80 is the printer's web server.
    void start(const std::string& address, const std::string& webAnswer = "200") {
        addr = address;
        web = std::make_unique<HttpFixture>(addr, webAnswer);
        ASSERT_TRUE(web->ok());
        printer = std::make_unique<TcpPeer>(addr, 9100);
        ASSERT_TRUE(printer->ok());
    }
    std::string addr;
    std::unique_ptr<HttpFixture> web;
    std::unique_ptr<TcpPeer> printer;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

TEST_F(NetworkLink, CarriesBothWaysAndReportsThePeersCloseOnce) {
    start("127.0.41.1");
    CommonUtils link;
    ASSERT_TRUE(link.OpenNetPort(sink, addr, 9100));
    ASSERT_TRUE(printer->accept(10000));
    EXPECT_EQ(link.Kind(), LinkKind::Network);
    EXPECT_EQ(link.RunningWorkers(), 2);

    const std::string data = Pattern(10000);
    ASSERT_TRUE(Send(link, data));
    EXPECT_EQ(printer->read(data.size(), 10000), data);
    ASSERT_TRUE(sink->waitFor(WM_LINK_TX_DONE, 1));
    EXPECT_EQ(sink->values(WM_LINK_TX_DONE), std::vector<uint32_t>{10000});

    const std::string reply = Pattern(300);
    ASSERT_TRUE(printer->write(reply));
    ASSERT_TRUE(sink->waitFor(WM_LINK_RX_BYTE, 300));
    EXPECT_EQ(sink->rxBytes(), reply);

    printer->closeConnection();
    ASSERT_TRUE(sink->waitFor(WM_LINK_NET_CLOSED, 1));
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 1; })); // reader ended
    EXPECT_EQ(sink->count(WM_LINK_NET_CLOSED), 1u);
    EXPECT_EQ(sink->count(WM_LINK_RX_BYTE), 300u);
    link.ClosePort();
    EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
    EXPECT_EQ(sink->count(WM_LINK_NET_CLOSED), 1u);
}

TEST_F(NetworkLink, WebServerThatDoesNotAnswer200KeepsThePrintPortUntouched) {
    for (const char* answer : {"404", "401"}) {
        start(std::string("127.0.42.") + (answer[2] == '4' ? "1" : "2"), answer);
        CommonUtils link;
        EXPECT_FALSE(link.OpenNetPort(sink, addr, 9100)) << answer;
        EXPECT_FALSE(printer->accept(300)) << "no connection may reach the print port";
        // The owner can say why.
        EXPECT_EQ(link.LastWebProbe().httpStatus, std::stol(answer));
    }
    CommonUtils link;
    EXPECT_FALSE(link.OpenNetPort(sink, "127.0.42", 9100));
    EXPECT_FALSE(link.OpenNetPort(sink, "127.0.42.1/x", 9100));
    EXPECT_FALSE(link.OpenNetPort(sink, "127.0.42.1", 0));
    EXPECT_EQ(link.LastWebProbe().httpStatus, 0) << "no probe for a malformed address";
}

TEST_F(NetworkLink, NothingOnThePrintPortFailsAtOnce) {
    web = std::make_unique<HttpFixture>("127.0.43.1", "200");
    ASSERT_TRUE(web->ok());
    CommonUtils link;
    EXPECT_FALSE(link.OpenNetPort(sink, "127.0.43.1", 9100));
    EXPECT_EQ(link.RunningWorkers(), 0);
}

TEST_F(NetworkLink, OwnerWritesAndClosesTheSocketThenReopensTheSameObject) {
    start("127.0.44.1");
    CommonUtils link;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(link.OpenNetPort(sink, addr, 9100)) << round;
        ASSERT_TRUE(printer->accept(10000));
        const std::string burst = "cycle " + std::to_string(round);
        EXPECT_EQ(link.NetSend(reinterpret_cast<const uint8_t*>(burst.data()),
                               static_cast<int>(burst.size())),
                  static_cast<long>(burst.size()));
        link.NetCloseSocket();
        EXPECT_FALSE(link.HasSocket());
        EXPECT_EQ(printer->read(burst.size(), 2000), burst);
        EXPECT_TRUE(printer->seesEof(2000));
        printer->closeConnection();
        EXPECT_TRUE(WaitUntil(10000, [&] { return link.RunningWorkers() == 0; }));
    }
    // Closing on our side is not the peer's close.
    EXPECT_EQ(sink->count(WM_LINK_NET_CLOSED), 0u);
    EXPECT_EQ(link.NetSend(reinterpret_cast<const uint8_t*>("x"), 1), -1);
    link.ClosePort();
}
