#pragma once
// The port link object: one open link (serial, parallel, USB or TCP) to a printer, the worker
// threads that move its data, and the notifications it sends to its owner.
//
// Threads: every operation is called by one owning thread at a time (a window's thread, or a
// cycle page's worker). Workers run detached; each holds a reference to the state of the open
// it belongs to, so ClosePort never waits for a worker and a late worker never touches anything
// freed. A notification already started when ClosePort ran may still reach the owner after it
// (for received data: the rest of the read whose first byte was reported).
// Failure: opens, QueueSend and WriteDirect return false; counts return -1. Nothing throws (not
// even when memory runs out), nothing is shown. Sinks must not throw either (see LinkSink).
// Sizes are std::size_t, so no length can wrap; a request longer than kMaxSendLength is
// refused whole, because its TX report could not carry the count.

#include "LinkOpenFailure.h"
#include "LinkTypes.h"
#include "WebProbe.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct LinkSession;

// The longest send request (QueueSend, WriteDirect, NetSend) in bytes.
constexpr std::size_t kMaxSendLength = 0x7FFFFFFF;

class CommonUtils {
public:
    CommonUtils();
    virtual ~CommonUtils();
    CommonUtils(const CommonUtils&) = delete;
    CommonUtils& operator=(const CommonUtils&) = delete;

    // Every open first ends whatever this object had open (as ClosePort does), so after a failed
    // open the object is closed: Kind() is None, and LastOpenFailure() says why.

    // Serial port by device path, with the owner's line settings; starts the monitor.
    // eventMask: EV_* bits; dtrControl/rtsControl: 0 off, 1 on, 2 handshake (RTS: RTS/CTS).
    // The port is this program's alone while open (TIOCEXCL and an exclusive flock). A baud
    // rate the port does not take (it reads back another) fails the open.
    bool OpenComPort(std::shared_ptr<LinkSink> owner, const std::string& devicePath, int baudRate,
                     char parity, int dataBits, int stopBits, int flowControl, uint32_t eventMask,
                     int dtrControl, int rtsControl);
    // Serial port for plain blocking writes (WriteDirect); no worker, no notifications. The
    // settings text's flow field is the flow control (see DirectSerialSettings).
    bool OpenComPortDirect(const std::string& devicePath, const std::string& settingsText);
    // Parallel printer device (/dev/lpN); a writer only. Only a device node opens (see
    // IsDeviceNode in PortDiscovery.h): a plain file of that name is never written to.
    bool OpenLptPort(std::shared_ptr<LinkSink> owner, const std::string& devicePath);
    // USB printer by the identity text that discovery made; reader too when usbReadable. The
    // printer node is opened once, for reading and writing (usblp admits one open at a time);
    // it must be a device node, as for OpenLptPort.
    bool OpenUsbPort(std::shared_ptr<LinkSink> owner, const std::string& identity);
    // Printer on the network: web probe of ADDRESS first, then TCP to ADDRESS:port. The probe's
    // outcome stays readable in LastWebProbe, so the owner can say why an open failed.
    bool OpenNetPort(std::shared_ptr<LinkSink> owner, const std::string& address, int port);

    // Copies the data and hands it to the writer; the result comes as WM_LINK_TX_DONE. Requests
    // made while the writer is busy are written after it, in order. False when nothing will be
    // written: no open link with a writer, a request longer than kMaxSendLength, or no memory
    // for the copy. An empty request on an open link is true and is never reported.
    bool QueueSend(const uint8_t* data, std::size_t length);
    // Blocking write of the whole buffer on a link from OpenComPortDirect; waits until the data
    // has left the driver (bounded by the write time-out, 1 s per byte plus 1 s). True when all
    // of it went out. left (optional): how many bytes left the driver, also when not all did.
    bool WriteDirect(const uint8_t* data, std::size_t length, std::size_t* left = nullptr);
    // Ends everything of the current open; never waits for a worker. Safe on a closed object.
    // A serial port's output that is still in the driver gets at most 100 ms to leave; what is
    // left then is discarded, so the close (and a reopen right after it) never waits for a
    // printer that holds its line (the driver's own closing wait is 30 s). A sender that must
    // know its bytes left first waits until OutputPending() is 0.
    void ClosePort();

    // Where the writer is in what was queued on the current open (or, once closed, the last
    // one): bytes queued so far, and bytes of them written or given up (a request cut short
    // by its time-out counts whole, so the next one's bytes follow; a close counts only what
    // left, and a serial port's output discarded at the close is taken back). Queue a request
    // at QueuedBytes() = q: PassedBytes() - q of it has gone, up to its length.
    uint64_t QueuedBytes() const;
    uint64_t PassedBytes() const;

    // Network links: the owner may write on the connection itself and end it itself. NetSend
    // returns the bytes the connection took (some or all), or -1 when it failed or took nothing
    // within the send time-out (a printer that stopped reading never holds its caller for good).
    // NetCloseSocket ends the connection and its workers; the link stays of kind Network until
    // ClosePort or the next open.
    long NetSend(const uint8_t* data, std::size_t length);
    void NetCloseSocket();
    bool HasSocket() const;

    // Modem status (MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON) of an open serial device. False when no
    // serial device is open or the driver has no modem lines (a pty).
    bool ReadModemStatus(uint32_t& status) const;
    // Bytes an open serial port's driver still holds for sending; 0 for other kinds, for a
    // closed link and where the driver cannot tell.
    std::size_t OutputPending() const;

    LinkKind Kind() const { return kind_; }
    bool UsbReadable() const { return usbReadable_; }
    // The device of the current open went away: a hang-up, an unplugged device, a reset
    // connection. Once true it stays true until the next open or ClosePort; the workers stop
    // using the device, so the owner learns it here or from WM_LINK_LOST (and should close).
    bool DeviceLost() const;
    // The errno that said the device was lost (0: it hung up, or it was not lost).
    int LostReason() const;
    // Why the latest open failed; Step::None after a successful one.
    const LinkOpenFailure& LastOpenFailure() const { return openFailure_; }
    // Workers of any earlier or current open of this object that have not ended yet. A worker
    // counts until it has let go of everything of its open (the session, the owner's sink).
    int RunningWorkers() const { return liveWorkers_->load(); }
    // The web probe of the latest OpenNetPort (empty before the first one, and when the address
    // was refused before any probe).
    const WebProbeResult& LastWebProbe() const { return lastProbe_; }

    // Bound for the TCP connect; the default matches the usual system connect time-out.
    void SetConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
    // Longest wait of NetSend for room on the connection.
    void SetNetSendTimeoutMs(int ms) { netSendTimeoutMs_ = ms; }

    // Modem line states; the owner stores here what it reads after WM_LINK_LINE_EVENT.
    uint32_t ctsOn = 0;
    uint32_t dsrOn = 0;
    uint32_t rlsdOn = 0;

    // USB identifier pairs: (usbVid1, usbPid1) is written only, (usbVid2, usbPid2) also read.
    const std::string usbVid1 = "vid_067b";
    const std::string usbVid2 = "vid_0483";
    const std::string usbPid1 = "pid_2305";
    const std::string usbPid2 = "pid_5720";

private:
    bool OpenSerial(std::shared_ptr<LinkSink> owner, const std::string& devicePath, int baudRate,
                    char parity, int dataBits, int stopBits, int flowControl, uint32_t eventMask,
                    int dtrControl, int rtsControl);
    bool OpenSerialDirect(const std::string& devicePath, const std::string& settingsText);
    bool OpenParallel(std::shared_ptr<LinkSink> owner, const std::string& devicePath);
    bool OpenUsb(std::shared_ptr<LinkSink> owner, const std::string& identity);
    bool OpenNetwork(std::shared_ptr<LinkSink> owner, const std::string& address, int port);
    // Runs an open; whatever it throws (no memory) makes it a failed open that holds nothing.
    template <typename Open> bool GuardedOpen(Open open) noexcept;

    void RetireSession();
    std::shared_ptr<LinkSession> NewSession(LinkKind kind, std::shared_ptr<LinkSink> owner) const;
    // Makes s the current open (and starts its workers); false, closed, when a worker failed.
    bool Adopt(std::shared_ptr<LinkSession> s, bool withWorkers);
    // Records why the open under way fails; false, for the open to return.
    bool Fail(LinkOpenFailure::Step step, int err = 0, const std::string& path = {});
    bool StartWorkers() noexcept;

    std::shared_ptr<LinkSession> session_;
    std::shared_ptr<std::atomic<int>> liveWorkers_;
    LinkKind kind_ = LinkKind::None;
    bool usbReadable_ = false;
    uint64_t closedQueued_ = 0; // the last closed open's counts
    uint64_t closedPassed_ = 0;
    int connectTimeoutMs_ = 21000;
    int netSendTimeoutMs_ = 10000;
    WebProbeResult lastProbe_;
    LinkOpenFailure openFailure_;
};

// True when a USB identity text carries the readable pair (case-sensitive substrings).
bool IsReadableUsbIdentity(const std::string& identity);
