#pragma once
// The port link object: one open link (serial, parallel, USB or TCP) to a printer, the worker
// threads that move its data, and the notifications it sends to its owner.
//
// Threads: every operation is called by one owning thread at a time (a window's thread, or a
// cycle page's worker). Workers run detached; each holds a reference to the state of the open
// it belongs to, so ClosePort never waits for a worker and a late worker never touches anything
// freed. A notification already started when ClosePort ran may still reach the owner after it.
// Failure: opens and WriteDirect return false; counts return -1. Nothing throws, nothing is shown.

#include "LinkTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct LinkSession;

class CommonUtils {
public:
    CommonUtils();
    virtual ~CommonUtils();
    CommonUtils(const CommonUtils&) = delete;
    CommonUtils& operator=(const CommonUtils&) = delete;

    // Serial port by device path, with the owner's line settings; starts the monitor.
    // eventMask: EV_* bits; dtrControl/rtsControl: 0 off, 1 on, 2 handshake (RTS: RTS/CTS).
    bool OpenComPort(std::shared_ptr<LinkSink> owner, const std::string& devicePath, int baudRate,
                     char parity, int dataBits, int stopBits, int flowControl, uint32_t eventMask,
                     int dtrControl, int rtsControl);
    // Serial port for plain blocking writes (WriteDirect); no worker, no notifications.
    bool OpenComPortDirect(const std::string& devicePath, const std::string& settingsText);
    // Parallel printer device (/dev/lpN); a writer only.
    bool OpenLptPort(std::shared_ptr<LinkSink> owner, const std::string& devicePath);
    // USB printer by the identity text that discovery made; reader too when usbReadable.
    bool OpenUsbPort(std::shared_ptr<LinkSink> owner, const std::string& identity);
    // Printer on the network: web probe of ADDRESS first, then TCP to ADDRESS:port.
    bool OpenNetPort(std::shared_ptr<LinkSink> owner, const std::string& address, int port);

    // Copies the data and hands it to the writer; the result comes as WM_LINK_TX_DONE. Requests
    // made while the writer is busy are written after it, in order. Closed link: nothing is
    // written.
    void QueueSend(const uint8_t* data, int length);
    // Blocking write of the whole buffer on a link from OpenComPortDirect; waits until the data
    // has left the driver (bounded by the write time-out). True when all of it went out.
    bool WriteDirect(const uint8_t* data, int length);
    // Ends everything of the current open; never waits for a worker. Safe on a closed object.
    void ClosePort();

    // Network links: the owner may write on the connection itself and end it itself. NetSend
    // returns the bytes the connection took (some or all), or -1 when it failed or took nothing
    // within the send time-out (a printer that stopped reading never holds its caller for good).
    // NetCloseSocket ends the connection and its workers; the link stays of kind Network until
    // ClosePort or the next open.
    long NetSend(const uint8_t* data, int length);
    void NetCloseSocket();
    bool HasSocket() const;

    // Modem status (MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON) of an open serial device. False when no
    // serial device is open or the driver has no modem lines (a pty).
    bool ReadModemStatus(uint32_t& status) const;

    LinkKind Kind() const { return kind_; }
    bool UsbReadable() const { return usbReadable_; }
    // The device of the current open reported a hang-up or an error (unplugged, pty closed).
    bool DeviceLost() const;
    // Workers of any earlier or current open of this object that have not ended yet.
    int RunningWorkers() const { return liveWorkers_->load(); }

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
    void retireSession();
    std::shared_ptr<LinkSession> newSession(LinkKind kind, std::shared_ptr<LinkSink> owner) const;
    // Makes s the current open (and starts its workers); false, closed, when a worker failed.
    bool adopt(std::shared_ptr<LinkSession> s, bool withWorkers);
    bool startWorkers();

    std::shared_ptr<LinkSession> session_;
    std::shared_ptr<std::atomic<int>> liveWorkers_;
    LinkKind kind_ = LinkKind::None;
    bool usbReadable_ = false;
    int connectTimeoutMs_ = 21000;
    int netSendTimeoutMs_ = 10000;
};

// True when a USB identity text carries the readable pair (case-sensitive substrings).
bool IsReadableUsbIdentity(const std::string& identity);
