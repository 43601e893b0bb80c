// The link object on Linux: termios serial ports, /dev/lp parallel ports, usblp nodes and TCP.
//
// Every open makes a LinkSession that the workers share by reference. Device descriptors are
// used by workers only under the session's shared fdLock and are closed by the owner under the
// exclusive lock, after the stop event has woken every worker out of its poll: a worker can
// therefore never use a closed (or reused) descriptor, and the device is released at once, so
// the owner can reopen it immediately. Notifications are sent with no lock held.
//
// The drivers' terms this file is written against: usblp admits one open at a time; /dev/lp
// has no poll (it always says ready) and usblp says "writable" while a printer out of paper
// still answers EAGAIN, so a refused write after a "ready" poll backs off instead of retrying at
// once; a tty's last close waits for its output to drain (30 s by default), so ClosePort bounds
// that itself; a hung-up tty reports input and hang-up together.

#include "CommonUtils.h"

#include "DeviceNode.h"
#include "PortDiscovery.h"
#include "SerialSettings.h"
#include "SerialTermios.h"
#include "UniqueFd.h"
#include "WebProbe.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <shared_mutex>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Request = std::shared_ptr<const std::vector<uint8_t>>;

constexpr std::size_t kWriteChunk = 4096; // largest single device write
constexpr std::size_t kSerialReadChunk = 4096;
constexpr std::size_t kReaderChunk = 256; // USB and TCP reads
constexpr int kUsbPassMs = 50;            // longest wait of one USB read pass
constexpr int kModemSampleMs = 50;        // modem line sampling where the driver has lines
constexpr int kMaxBackoffMs = 20;         // longest pause after a refused "ready" write
constexpr auto kCloseDrain = std::chrono::milliseconds(100); // output's grace at ClosePort

uint32_t NextToken() {
    static std::atomic<uint32_t> counter{0};
    uint32_t t;
    do {
        t = ++counter;
    } while (t == 0);
    return t;
}

int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// The write time-out of the original platform: 1 s per byte plus 1 s.
Clock::time_point WriteDeadline(std::size_t bytes) {
    return Clock::now() + std::chrono::milliseconds(1000) * (bytes + 1);
}

} // namespace

struct LinkSession {
    LinkKind kind = LinkKind::None;
    std::shared_ptr<LinkSink> sink;
    std::shared_ptr<std::atomic<int>> liveWorkers;

    // Device side; valid until Close() (under the exclusive fdLock).
    UniqueFd dev;  // serial device, parallel device or USB printer node (read and write)
    UniqueFd sock; // TCP connection
    std::shared_mutex fdLock;
    bool closed = false; // guarded by fdLock

    EventFd stopEvent;  // wakes every worker of this open for good
    EventFd writeEvent; // a send request is waiting
    std::atomic<uint32_t> monitorToken{0}, writerToken{0}, readerToken{0};
    std::atomic<bool> deviceLost{false};

    uint32_t eventMask = 0;
    bool modemLines = false;

    std::mutex queueMutex;
    std::deque<Request> queue;

    // Tells every worker to end: tokens cleared, stop event signalled, blocking socket calls
    // woken. Never waits.
    void Stop() {
        monitorToken = 0;
        writerToken = 0;
        readerToken = 0;
        stopEvent.Signal();
        std::shared_lock lock(fdLock);
        if (!closed && sock)
            ::shutdown(sock.get(), SHUT_RDWR);
    }

    // Releases the devices. Workers hold the shared lock only around single system calls that
    // the stop event (or the socket shutdown) ends at once, so this wait is short and never
    // depends on a notification.
    void Close() {
        std::unique_lock lock(fdLock);
        closed = true;
        if (kind == LinkKind::Serial && dev) {
            BoundDrain(dev.get());
            // The exclusive mode outlives this close where the other side keeps the tty (a
            // pty's master): hand the port back so that the next program can open it.
            ::ioctl(dev.get(), TIOCNXCL);
        }
        dev.reset();
        sock.reset();
    }

    // A tty's last close waits until its output has drained, for up to the port's closing wait
    // (30 s unless the administrator changed it), and an open of the same tty waits for that
    // close. Give the output a short grace, then discard what the printer has not taken, so
    // the close after it is quick. A pty reports 0 here while its peer still has bytes to read:
    // those are not the driver's and are left alone.
    static void BoundDrain(int fd) {
        const auto until = Clock::now() + kCloseDrain;
        int pending = 0;
        bool known;
        while ((known = ::ioctl(fd, TIOCOUTQ, &pending) == 0) && pending > 0 &&
               Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!known || pending > 0)
            ::tcflush(fd, TCOFLUSH);
    }

    void Notify(uint32_t msg, uint32_t wParam) const {
        if (sink)
            sink->OnLinkNotification(msg, wParam);
    }
    void NotifyBytes(const uint8_t* data, std::size_t count) const {
        if (sink && count > 0)
            sink->OnLinkBytes(data, count);
    }

    void Push(Request r) {
        {
            std::lock_guard lock(queueMutex);
            queue.push_back(std::move(r));
        }
        writeEvent.Signal();
    }

    // Takes the next request; leaves the write event signalled while more are waiting.
    Request Pop() {
        writeEvent.Reset();
        std::lock_guard lock(queueMutex);
        if (queue.empty())
            return nullptr;
        Request r = std::move(queue.front());
        queue.pop_front();
        if (!queue.empty())
            writeEvent.Signal();
        return r;
    }

    // Waits up to ms for the stop event; true when the link is being closed.
    bool WaitForStop(int ms) const {
        pollfd p{stopEvent.fd(), POLLIN, 0};
        int r;
        do {
            r = ::poll(&p, 1, ms);
        } while (r < 0 && errno == EINTR);
        return r > 0;
    }
};

namespace {

// A worker's hold on its role. The owner counted the worker before its thread started; at the
// worker's end the role's token is given up (unless a close or reopen already took it) and the
// worker stops counting, as its last act.
class WorkerRole {
public:
    WorkerRole(std::shared_ptr<std::atomic<int>> count, std::atomic<uint32_t>& token, uint32_t mine)
        : count_(std::move(count)), token_(token), mine_(mine) {}
    ~WorkerRole() {
        uint32_t expected = mine_;
        token_.compare_exchange_strong(expected, 0);
        --*count_;
    }
    WorkerRole(const WorkerRole&) = delete;
    WorkerRole& operator=(const WorkerRole&) = delete;

private:
    std::shared_ptr<std::atomic<int>> count_;
    std::atomic<uint32_t>& token_;
    uint32_t mine_;
};

// An error that says the device or the connection is gone for good (not a passing refusal).
bool MeansLoss(LinkKind kind, int err) {
    switch (err) {
    case ENODEV:
    case ENXIO:
        return true;
    case EIO: // a hung-up tty; /dev/lp says EIO for a printer that is merely off-line
        return kind == LinkKind::Serial;
    case EPIPE:
    case ECONNRESET:
    case ETIMEDOUT:
    case ENOTCONN:
        return kind == LinkKind::Network;
    default:
        return false;
    }
}

enum class WaitResult { Ready, Stop, Hangup, Timeout, Error };

// Waits for fd (events) or the session's stop event, under the shared fd lock.
WaitResult WaitFd(LinkSession& s, UniqueFd LinkSession::*which, short events, int timeoutMs) {
    std::shared_lock lock(s.fdLock);
    if (s.closed || !(s.*which))
        return WaitResult::Stop;
    pollfd p[2] = {{s.stopEvent.fd(), POLLIN, 0}, {(s.*which).get(), events, 0}};
    int r;
    do {
        r = ::poll(p, 2, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return WaitResult::Error;
    if (p[0].revents)
        return WaitResult::Stop;
    if (r == 0)
        return WaitResult::Timeout;
    if (p[1].revents & events)
        return WaitResult::Ready;
    return WaitResult::Hangup;
}

// Writes the request to a non-blocking device in pieces of at most kWriteChunk. Each piece may
// wait for room up to the write time-out. A device that refuses a write although poll said it
// had room (/dev/lp always says so, usblp does while out of paper) is retried after a pause
// that grows to kMaxBackoffMs, never at full speed. Returns the bytes written.
std::size_t WriteInPieces(LinkSession& s, UniqueFd LinkSession::*which, const uint8_t* data,
                          std::size_t length) {
    std::size_t sent = 0;
    while (sent < length) {
        const std::size_t piece = std::min(kWriteChunk, length - sent);
        const auto deadline = WriteDeadline(piece);
        std::size_t pieceDone = 0;
        bool saidReady = false;
        int backoffMs = 0;
        while (pieceDone < piece) {
            ssize_t n;
            {
                std::shared_lock lock(s.fdLock);
                if (s.closed || !(s.*which))
                    return sent + pieceDone;
                n = ::write((s.*which).get(), data + sent + pieceDone, piece - pieceDone);
            }
            if (n > 0) {
                pieceDone += static_cast<std::size_t>(n);
                saidReady = false;
                backoffMs = 0;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN) {
                if (MeansLoss(s.kind, errno))
                    s.deviceLost = true;
                return sent + pieceDone;
            }
            const int left = RemainingMs(deadline);
            if (left == 0)
                return sent + pieceDone;
            if (saidReady) {
                backoffMs = std::min(backoffMs == 0 ? 1 : backoffMs * 2, kMaxBackoffMs);
                if (s.WaitForStop(std::min(backoffMs, left)))
                    return sent + pieceDone;
                saidReady = false;
                continue;
            }
            const WaitResult w = WaitFd(s, which, POLLOUT, left);
            if (w == WaitResult::Hangup)
                s.deviceLost = true;
            if (w != WaitResult::Ready)
                return sent + pieceDone;
            saidReady = true;
        }
        sent += pieceDone;
    }
    return sent;
}

uint32_t ModemBits(int tiocm) {
    uint32_t ms = 0;
    if (tiocm & TIOCM_CTS)
        ms |= MS_CTS_ON;
    if (tiocm & TIOCM_DSR)
        ms |= MS_DSR_ON;
    if (tiocm & TIOCM_CAR)
        ms |= MS_RLSD_ON;
    return ms;
}

// One read of what the driver holds, reported to the owner. One read a pass, never "until the
// driver is empty": a printer that streams status faster than the owner takes it would
// otherwise hold every waiting send back. False when the device failed or hung up.
bool SerialReadOnce(LinkSession& s, uint32_t token) {
    uint8_t buf[kSerialReadChunk];
    ssize_t n;
    do {
        std::shared_lock lock(s.fdLock);
        if (s.closed)
            return true;
        n = ::read(s.dev.get(), buf, sizeof buf);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        if (s.monitorToken == token)
            s.NotifyBytes(buf, static_cast<std::size_t>(n));
        return true;
    }
    // 0 is the end a hung-up tty reports.
    return n < 0 && errno == EAGAIN;
}

void SerialWriteBatch(LinkSession& s, const Request& r, uint32_t token) {
    {
        // Input the owner has not seen yet belongs to the previous exchange: drop it. Output is
        // not purged: what an earlier request left in the driver is still on its way.
        std::shared_lock lock(s.fdLock);
        if (s.closed)
            return;
        ::tcflush(s.dev.get(), TCIFLUSH);
    }
    const std::size_t sent = WriteInPieces(s, &LinkSession::dev, r->data(), r->size());
    // A batch cut short by a close or reopen is not reported: the count belongs to a link the
    // owner has already given up, and could be taken for the next one's.
    if (sent > 0 && s.monitorToken == token)
        s.Notify(WM_LINK_TX_DONE, static_cast<uint32_t>(sent));
}

void SerialMonitorLoop(LinkSession& s, uint32_t token) {
    int lastModem = -1;
    bool devUsable = true;
    auto readModem = [&s]() {
        int m = 0;
        std::shared_lock lock(s.fdLock);
        if (s.closed || ::ioctl(s.dev.get(), TIOCMGET, &m) != 0)
            return -1;
        return m;
    };
    if (s.modemLines)
        lastModem = readModem();

    while (s.monitorToken == token) {
        bool stop = false, input = false, hangup = false, write = false;
        {
            std::shared_lock lock(s.fdLock);
            if (s.closed)
                break;
            pollfd p[3] = {{s.stopEvent.fd(), POLLIN, 0},
                           {devUsable ? s.dev.get() : -1, POLLIN, 0},
                           {s.writeEvent.fd(), POLLIN, 0}};
            const int r = ::poll(p, 3, s.modemLines && devUsable ? kModemSampleMs : -1);
            if (r < 0 && errno != EINTR)
                break;
            stop = p[0].revents != 0;
            input = (p[1].revents & POLLIN) != 0;
            hangup = (p[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
            write = p[2].revents != 0;
        }
        if (stop || s.monitorToken != token)
            break;

        bool event = false;
        bool failed = false;
        if (input && (s.eventMask & EV_RXCHAR)) {
            failed = !SerialReadOnce(s, token);
            event = true;
        } else if (input && !hangup) {
            // Nobody asked for received data: drop it, as the next write's purge would.
            std::shared_lock lock(s.fdLock);
            if (!s.closed)
                ::tcflush(s.dev.get(), TCIFLUSH);
        }
        if (hangup || failed) {
            // The device went away (unplugged, pty closed). A hung-up tty reports input with
            // the hang-up, whatever the owner asked to hear: stop watching it rather than spin.
            devUsable = false;
            s.deviceLost = true;
        }
        if (s.modemLines && devUsable) {
            const int m = readModem();
            if (m != lastModem) {
                const int changed = lastModem < 0 ? ~0 : (m ^ lastModem);
                lastModem = m;
                if (((changed & TIOCM_CTS) && (s.eventMask & EV_CTS)) ||
                    ((changed & TIOCM_DSR) && (s.eventMask & EV_DSR)) ||
                    ((changed & TIOCM_CAR) && (s.eventMask & EV_RLSD)))
                    event = true;
            }
            // Like a completed comm-event wait: every line the mask names is reported.
            if (event) {
                for (uint32_t bit : {EV_CTS, EV_DSR, EV_RLSD})
                    if ((s.eventMask & bit) && s.monitorToken == token)
                        s.Notify(WM_LINK_LINE_EVENT, 0);
            }
        }
        if (write && s.monitorToken == token) {
            // At most one read came first, so a steady stream of input never holds sends back.
            if (Request r = s.Pop())
                SerialWriteBatch(s, r, token);
        }
    }
}

void LinkWriterLoop(LinkSession& s, uint32_t token) {
    while (s.writerToken == token) {
        bool stop = false, write = false;
        {
            std::shared_lock lock(s.fdLock);
            if (s.closed)
                break;
            pollfd p[2] = {{s.stopEvent.fd(), POLLIN, 0}, {s.writeEvent.fd(), POLLIN, 0}};
            const int r = ::poll(p, 2, -1);
            if (r < 0 && errno != EINTR)
                break;
            stop = p[0].revents != 0;
            write = p[1].revents != 0;
        }
        if (stop || s.writerToken != token)
            break;
        if (!write)
            continue;
        Request r = s.Pop();
        if (!r || r->empty())
            continue;
        std::size_t count = 0;
        if (s.kind == LinkKind::Network) {
            ssize_t n;
            {
                std::shared_lock lock(s.fdLock);
                if (s.closed)
                    break;
                // One call for the whole request; the socket is blocking, so it sends it all
                // unless the connection fails (ClosePort's shutdown ends a stuck send).
                n = ::send(s.sock.get(), r->data(), r->size(), MSG_NOSIGNAL);
            }
            if (n < 0 && MeansLoss(s.kind, errno))
                s.deviceLost = true;
            count = n > 0 ? static_cast<std::size_t>(n) : 0;
        } else {
            count = WriteInPieces(s, &LinkSession::dev, r->data(), r->size());
        }
        if (count > 0 && s.writerToken == token)
            s.Notify(WM_LINK_TX_DONE, static_cast<uint32_t>(count));
    }
}

void LinkReaderLoop(LinkSession& s, uint32_t token) {
    const bool network = s.kind == LinkKind::Network;
    UniqueFd LinkSession::*which = network ? &LinkSession::sock : &LinkSession::dev;
    uint8_t buf[kReaderChunk + 1] = {};
    while (s.readerToken == token) {
        const WaitResult w = WaitFd(s, which, POLLIN, network ? -1 : kUsbPassMs);
        if (w == WaitResult::Stop || s.readerToken != token)
            break;
        if (w == WaitResult::Timeout)
            continue;
        if (w == WaitResult::Error)
            break;
        ssize_t n;
        {
            std::shared_lock lock(s.fdLock);
            if (s.closed)
                break;
            n = network ? ::recv(s.sock.get(), buf, kReaderChunk, MSG_DONTWAIT)
                        : ::read(s.dev.get(), buf, kReaderChunk);
        }
        if (n > 0) {
            if (s.readerToken == token)
                s.NotifyBytes(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0 && network) {
            if (s.readerToken == token)
                s.Notify(WM_LINK_NET_CLOSED, 0);
            break;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // A reset connection or a vanished device fails every later read at once: end the
        // reader quietly instead of spinning on it.
        s.deviceLost = true;
        break;
    }
}

// Runs a worker's loop. The role is counted and given up whatever happens; an exception (a
// sink that throws) ends this worker only.
template <void (*Loop)(LinkSession&, uint32_t)>
void RunWorker(std::shared_ptr<LinkSession> sp, std::atomic<uint32_t> LinkSession::*tokenField,
               uint32_t token) noexcept {
    WorkerRole role(sp->liveWorkers, (*sp).*tokenField, token);
    try {
        Loop(*sp, token);
    } catch (...) {
    }
}

// Opens a serial device for this program alone: an exclusive tty and an advisory lock, so two
// programs (or two windows) never talk to one port at once.
UniqueFd OpenSerialDevice(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return fd;
    termios t{};
    if (::tcgetattr(fd.get(), &t) != 0)
        return UniqueFd(); // not a tty
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return UniqueFd();
    ::ioctl(fd.get(), TIOCEXCL);
    return fd;
}

// Opens a parallel or USB printer node without blocking (a printer that is off or out of paper
// must not hang the owner); refuses anything that is not a device node.
UniqueFd OpenPrinterNode(const std::string& path, int access) {
    UniqueFd fd(::open(path.c_str(), access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (fd && !IsDeviceNodeFd(fd.get()))
        return UniqueFd();
    return fd;
}

void SetModemLine(int fd, int line, bool on) {
    // Fails with ENOTTY on ptys, which have no modem lines; that is not an error.
    ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

} // namespace

bool IsReadableUsbIdentity(const std::string& identity) {
    return identity.find("vid_0483") != std::string::npos &&
           identity.find("pid_5720") != std::string::npos;
}

CommonUtils::CommonUtils() : liveWorkers_(std::make_shared<std::atomic<int>>(0)) {}

CommonUtils::~CommonUtils() {
    ClosePort();
}

void CommonUtils::retireSession() {
    if (!session_)
        return;
    session_->Stop();
    session_->Close();
    session_.reset();
}

void CommonUtils::ClosePort() {
    retireSession();
    kind_ = LinkKind::None;
    usbReadable_ = false;
}

template <typename Open> bool CommonUtils::guardedOpen(Open open) noexcept {
    try {
        ClosePort();
        if (open())
            return true;
    } catch (...) {
    }
    ClosePort();
    return false;
}

bool CommonUtils::OpenComPort(std::shared_ptr<LinkSink> owner, const std::string& devicePath,
                              int baudRate, char parity, int dataBits, int stopBits,
                              int flowControl, uint32_t eventMask, int dtrControl, int rtsControl) {
    return guardedOpen([&] {
        return openComPort(std::move(owner), devicePath, baudRate, parity, dataBits, stopBits,
                           flowControl, eventMask, dtrControl, rtsControl);
    });
}

bool CommonUtils::OpenComPortDirect(const std::string& devicePath,
                                    const std::string& settingsText) {
    return guardedOpen([&] { return openComPortDirect(devicePath, settingsText); });
}

bool CommonUtils::OpenLptPort(std::shared_ptr<LinkSink> owner, const std::string& devicePath) {
    return guardedOpen([&] { return openLptPort(std::move(owner), devicePath); });
}

bool CommonUtils::OpenUsbPort(std::shared_ptr<LinkSink> owner, const std::string& identity) {
    return guardedOpen([&] { return openUsbPort(std::move(owner), identity); });
}

bool CommonUtils::OpenNetPort(std::shared_ptr<LinkSink> owner, const std::string& address,
                              int port) {
    return guardedOpen([&] { return openNetPort(std::move(owner), address, port); });
}

bool CommonUtils::openComPort(std::shared_ptr<LinkSink> owner, const std::string& devicePath,
                              int baudRate, char parity, int dataBits, int stopBits,
                              int flowControl, uint32_t eventMask, int dtrControl, int rtsControl) {
    auto s = newSession(LinkKind::Serial, std::move(owner));
    if (!s)
        return false;
    s->eventMask = eventMask;

    s->dev = OpenSerialDevice(devicePath);
    if (!s->dev)
        return false;
    const int fd = s->dev.get();
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    SerialLineConfig c;
    c.baudRate = baudRate;
    c.parity = parity;
    c.dataBits = dataBits;
    c.stopBits = stopBits;
    c.xonXoff = flowControl == 1;
    c.rtsCts = flowControl != 0 && flowControl != 1;
    if (!ApplySerialLineConfig(t, c) || ::tcsetattr(fd, TCSANOW, &t) != 0)
        return false;
    SetModemLine(fd, TIOCM_DTR, (dtrControl & 3) != 0);
    if (!c.rtsCts)
        SetModemLine(fd, TIOCM_RTS, (rtsControl & 3) != 0);
    // Stale input is dropped; output is not, since on this platform a finished write may still
    // be on its way (the previous owner's last request, or ours before a reopen).
    ::tcflush(fd, TCIFLUSH);
    int m = 0;
    s->modemLines = ::ioctl(fd, TIOCMGET, &m) == 0;
    return adopt(std::move(s), true);
}

bool CommonUtils::openComPortDirect(const std::string& devicePath,
                                    const std::string& settingsText) {
    const SerialSettings parsed = ParseSerialSettings(settingsText);
    auto s = newSession(LinkKind::Serial, nullptr);
    if (!s)
        return false;
    s->dev = OpenSerialDevice(devicePath);
    if (!s->dev)
        return false;
    termios t{};
    if (::tcgetattr(s->dev.get(), &t) != 0)
        return false;
    SerialLineConfig c;
    c.baudRate = parsed.baudRate;
    c.parity = parsed.parity == 'E' ? 'E' : parsed.parity == 'O' ? 'O' : 'N';
    c.dataBits = parsed.dataBits;
    c.stopBits = parsed.stopBits == 2 ? 2 : 1;
    c.rtsCts = true;
    c.xonXoff = true;
    // As on the bench's original platform, a state the port refuses leaves it running with the
    // state it had; the open still succeeds.
    if (ApplySerialLineConfig(t, c))
        ::tcsetattr(s->dev.get(), TCSANOW, &t);
    SetModemLine(s->dev.get(), TIOCM_DTR, true);
    return adopt(std::move(s), false);
}

bool CommonUtils::openLptPort(std::shared_ptr<LinkSink> owner, const std::string& devicePath) {
    auto s = newSession(LinkKind::Parallel, std::move(owner));
    if (!s)
        return false;
    s->dev = OpenPrinterNode(devicePath, O_WRONLY);
    if (!s->dev)
        return false;
    return adopt(std::move(s), true);
}

bool CommonUtils::openUsbPort(std::shared_ptr<LinkSink> owner, const std::string& identity) {
    const bool readable = IsReadableUsbIdentity(identity);
    auto s = newSession(LinkKind::Usb, std::move(owner));
    if (!s)
        return false;
    const std::string node = UsbNodeForIdentity(identity);
    if (node.empty())
        return false;
    // One descriptor for both directions: usblp answers a second open with EBUSY.
    s->dev = OpenPrinterNode(node, O_RDWR);
    if (!s->dev)
        return false;
    usbReadable_ = readable;
    return adopt(std::move(s), true);
}

bool CommonUtils::openNetPort(std::shared_ptr<LinkSink> owner, const std::string& address,
                              int port) {
    lastProbe_ = WebProbeResult{};
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // A malformed address fails here, before anything goes on the network.
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1)
        return false;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    lastProbe_ = ProbeWebServerDetailed(address);
    if (!lastProbe_.ok)
        return false;

    auto s = newSession(LinkKind::Network, std::move(owner));
    if (!s)
        return false;
    s->sock = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!s->sock)
        return false;
    const int fd = s->sock.get();
    // A bounded connect: the same outcome as a blocking one, without hanging the caller for
    // minutes on an address that drops packets.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (errno != EINPROGRESS)
            return false;
        pollfd p{fd, POLLOUT, 0};
        const auto deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs_);
        int r;
        do {
            r = ::poll(&p, 1, RemainingMs(deadline));
        } while (r < 0 && errno == EINTR);
        int err = 0;
        socklen_t len = sizeof err;
        if (r <= 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
            return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK); // blocking for the rest of its life
    return adopt(std::move(s), true);
}

std::shared_ptr<LinkSession> CommonUtils::newSession(LinkKind kind,
                                                     std::shared_ptr<LinkSink> owner) const {
    auto s = std::make_shared<LinkSession>();
    s->kind = kind;
    s->sink = std::move(owner);
    s->liveWorkers = liveWorkers_;
    if (!s->stopEvent.valid() || !s->writeEvent.valid())
        return nullptr;
    return s;
}

bool CommonUtils::adopt(std::shared_ptr<LinkSession> s, bool withWorkers) {
    session_ = std::move(s);
    kind_ = session_->kind;
    if (kind_ != LinkKind::Usb)
        usbReadable_ = false;
    if (withWorkers && !startWorkers()) {
        // A link without its workers would look open and move nothing.
        ClosePort();
        return false;
    }
    return true;
}

bool CommonUtils::startWorkers() noexcept {
    LinkSession& s = *session_;
    // Counted before the thread exists, so RunningWorkers never misses a starting worker; a
    // thread that cannot be made (no threads left, no memory) is given up again at once.
    auto start = [this](std::atomic<uint32_t> LinkSession::*tokenField, auto body) {
        const uint32_t token = NextToken();
        (*session_).*tokenField = token;
        ++*liveWorkers_;
        try {
            std::thread(body, session_, tokenField, token).detach();
        } catch (...) {
            --*liveWorkers_;
            (*session_).*tokenField = 0;
        }
    };
    if (s.kind == LinkKind::Serial) {
        start(&LinkSession::monitorToken, RunWorker<SerialMonitorLoop>);
        return s.monitorToken != 0;
    }
    start(&LinkSession::writerToken, RunWorker<LinkWriterLoop>);
    if (s.writerToken == 0)
        return false;
    if (s.kind == LinkKind::Network || (s.kind == LinkKind::Usb && usbReadable_)) {
        start(&LinkSession::readerToken, RunWorker<LinkReaderLoop>);
        if (s.readerToken == 0)
            return false;
    }
    return true;
}

bool CommonUtils::QueueSend(const uint8_t* data, std::size_t length) {
    if (!session_ || (session_->monitorToken == 0 && session_->writerToken == 0))
        return false;
    if (length > kMaxSendLength || (length > 0 && data == nullptr))
        return false;
    if (length == 0)
        return true; // nothing to write, nothing to report
    try {
        // The request owns its copy: the caller may reuse its data at once, and a later request
        // never touches one that is being written.
        session_->Push(std::make_shared<const std::vector<uint8_t>>(data, data + length));
    } catch (...) {
        return false;
    }
    return true;
}

bool CommonUtils::WriteDirect(const uint8_t* data, std::size_t length, std::size_t* left) {
    if (left)
        *left = 0;
    if (length > kMaxSendLength || (length > 0 && data == nullptr))
        return false;
    if (!session_ || kind_ != LinkKind::Serial || !session_->dev)
        return false;
    LinkSession& s = *session_;
    // What the driver still holds has not left.
    const auto gone = [&s](std::size_t written) {
        int pending = 0;
        if (::ioctl(s.dev.get(), TIOCOUTQ, &pending) != 0 || pending < 0)
            pending = 0;
        return written - std::min(written, static_cast<std::size_t>(pending));
    };
    const std::size_t written = WriteInPieces(s, &LinkSession::dev, data, length);
    if (written != length) {
        if (left)
            *left = gone(written);
        return false;
    }
    // The data is written only once it has left the driver; a port stopped by flow control
    // gets the same bound as the write itself.
    const auto deadline = WriteDeadline(length);
    while (true) {
        int pending = 0;
        if (::ioctl(s.dev.get(), TIOCOUTQ, &pending) != 0 || pending == 0) {
            if (left)
                *left = length;
            return true;
        }
        if (Clock::now() >= deadline) {
            if (left)
                *left = gone(length);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

long CommonUtils::NetSend(const uint8_t* data, std::size_t length) {
    if (!session_ || kind_ != LinkKind::Network || length > kMaxSendLength ||
        (length > 0 && data == nullptr))
        return -1;
    std::shared_lock lock(session_->fdLock);
    if (session_->closed || !session_->sock)
        return -1;
    const int fd = session_->sock.get();
    // Only the owner's thread closes the socket, so waiting here under the shared lock is safe.
    const auto deadline = Clock::now() + std::chrono::milliseconds(netSendTimeoutMs_);
    while (true) {
        const ssize_t n =
            ::send(fd, data, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        pollfd p{fd, POLLOUT, 0};
        const int left = RemainingMs(deadline);
        if (left == 0)
            return -1;
        if (::poll(&p, 1, left) < 0 && errno != EINTR)
            return -1;
    }
}

void CommonUtils::NetCloseSocket() {
    if (kind_ == LinkKind::Network)
        retireSession();
}

bool CommonUtils::HasSocket() const {
    return session_ && kind_ == LinkKind::Network && session_->sock.valid();
}

bool CommonUtils::ReadModemStatus(uint32_t& status) const {
    status = 0;
    if (!session_ || kind_ != LinkKind::Serial)
        return false;
    std::shared_lock lock(session_->fdLock);
    int m = 0;
    if (session_->closed || ::ioctl(session_->dev.get(), TIOCMGET, &m) != 0)
        return false;
    status = ModemBits(m);
    return true;
}

std::size_t CommonUtils::OutputPending() const {
    if (!session_ || kind_ != LinkKind::Serial)
        return 0;
    std::shared_lock lock(session_->fdLock);
    int pending = 0;
    if (session_->closed || ::ioctl(session_->dev.get(), TIOCOUTQ, &pending) != 0 || pending < 0)
        return 0;
    return static_cast<std::size_t>(pending);
}

bool CommonUtils::DeviceLost() const {
    return session_ && session_->deviceLost;
}
