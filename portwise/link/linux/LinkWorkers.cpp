#include "LinkWorkers_p.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kSerialReadChunk = 65536; // the most a pass hands over
constexpr std::size_t kReaderChunk = 256;       // USB and TCP reads
constexpr int kUsbPassMs = 50;                  // longest wait of one USB read pass
constexpr int kModemSampleMs = 50;              // modem line sampling where the driver has lines

// A worker's hold on its role. The owner counted the worker before its thread started; at the
// worker's end the role's token is given up (unless a close or reopen already took it), then
// the worker lets go of the session (and with it the owner's sink), and it stops counting as
// its very last act: once the owner sees no worker counted, none holds anything of its open.
class WorkerRole {
public:
    WorkerRole(std::shared_ptr<LinkSession> session, std::atomic<uint32_t> LinkSession::*token,
               uint32_t mine)
        : count_(session->liveWorkers), session_(std::move(session)), token_(token), mine_(mine) {}
    ~WorkerRole() {
        uint32_t expected = mine_;
        ((*session_).*token_).compare_exchange_strong(expected, 0);
        session_.reset();
        --*count_;
    }
    WorkerRole(const WorkerRole&) = delete;
    WorkerRole& operator=(const WorkerRole&) = delete;

    LinkSession& Session() const { return *session_; }

private:
    std::shared_ptr<std::atomic<int>> count_;
    std::shared_ptr<LinkSession> session_;
    std::atomic<uint32_t> LinkSession::*token_;
    uint32_t mine_;
};

// What the driver holds now, read and reported to the owner in one hand-over (the tty hands
// out at most 4 KB a read; a flooded port would otherwise cost a hand-over per 4 KB). At most
// kSerialReadChunk a pass, never "until the driver is empty": a printer that streams status
// faster than the owner takes it would otherwise hold every waiting send back; and once a send
// is waiting, the pass ends after the read at hand, so a slow owner holds it back no longer
// than one tty read takes to report. False when the device failed (err: its errno) or hung up
// (err 0); what came before that is reported first.
bool SerialReadOnce(LinkSession& s, uint32_t token, int& err) {
    static thread_local std::vector<uint8_t> buf(kSerialReadChunk);
    std::size_t got = 0;
    bool ended = false;
    err = 0;
    while (got < buf.size()) {
        ssize_t n;
        {
            std::shared_lock lock(s.fdLock);
            if (s.closed)
                return true;
            n = ::read(s.dev.get(), buf.data() + got, buf.size() - got);
        }
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            pollfd waiting{s.writeEvent.fd(), POLLIN, 0};
            if (::poll(&waiting, 1, 0) > 0)
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // 0 is the end a hung-up tty reports.
        err = n < 0 ? errno : 0;
        ended = true;
        break;
    }
    if (got > 0 && s.monitorToken == token)
        s.NotifyBytes(buf.data(), got);
    return !ended;
}

// Hands what the port received to the owner, or drops it when the owner asked for none. False
// when the device failed (err) or hung up.
bool SerialTakeInput(LinkSession& s, uint32_t token, int& err) {
    err = 0;
    if (s.eventMask & EV_RXCHAR)
        return SerialReadOnce(s, token, err);
    std::shared_lock lock(s.fdLock);
    if (!s.closed)
        ::tcflush(s.dev.get(), TCIFLUSH);
    return true;
}

// Writes one request while still reading the port: a printer that answers (or a peer that
// echoes) while a long request goes out would otherwise fill its side, stop taking our bytes,
// and both ends wait for ever. Input is never purged for a write: what the printer said before
// it is as much the owner's as what it says after. Returns the bytes written.
std::size_t SerialWriteDuplex(LinkSession& s, const Request& r, uint32_t token) {
    const uint8_t* data = r->data();
    const std::size_t length = r->size();
    std::size_t sent = 0;
    auto deadline = WriteDeadline(std::min(kWriteChunk, length));
    while (sent < length && s.monitorToken == token) {
        const std::size_t piece = std::min(kWriteChunk, length - sent);
        ssize_t n;
        {
            std::shared_lock lock(s.fdLock);
            if (s.closed)
                return sent;
            n = ::write(s.dev.get(), data + sent, piece);
            if (n > 0)
                s.passed += static_cast<uint64_t>(n); // under the lock: final once closed
        }
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            // The time-out runs from the last progress: a port that takes bytes is not stuck.
            deadline = WriteDeadline(std::min(kWriteChunk, length - sent));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            if (const int err = errno; MeansLoss(s.kind, err))
                s.MarkLost(err);
            return sent;
        }
        // No room: wait for room, for input (taken at once) or for the close.
        const int left = RemainingMs(deadline);
        if (left == 0)
            return sent;
        short devEvents = 0;
        {
            std::shared_lock lock(s.fdLock);
            if (s.closed)
                return sent;
            pollfd p[2] = {{s.stopEvent.fd(), POLLIN, 0}, {s.dev.get(), POLLIN | POLLOUT, 0}};
            int res;
            do {
                res = ::poll(p, 2, left);
            } while (res < 0 && errno == EINTR);
            if (res < 0 || p[0].revents != 0)
                return sent;
            devEvents = p[1].revents;
        }
        if (devEvents & POLLIN) {
            int err = 0;
            if (!SerialTakeInput(s, token, err)) {
                s.MarkLost(err);
                return sent;
            }
        } else if (devEvents & (POLLHUP | POLLERR | POLLNVAL)) {
            s.MarkLost(0);
            return sent;
        }
    }
    return sent;
}

void SerialWriteBatch(LinkSession& s, const Request& r, uint32_t token) {
    const std::size_t sent = SerialWriteDuplex(s, r, token);
    // A batch cut short by a close or reopen is not reported: the count belongs to a link the
    // owner has already given up, and could be taken for the next one's.
    if (s.monitorToken != token)
        return;
    s.passed +=
        static_cast<uint64_t>(r->size() - sent); // given up: the next request's bytes follow
    if (sent > 0)
        s.Notify(WM_LINK_TX_DONE, static_cast<uint32_t>(sent));
}

} // namespace

uint32_t NextToken() {
    static std::atomic<uint32_t> counter{0};
    uint32_t t;
    do {
        t = ++counter;
    } while (t == 0);
    return t;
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
        int err = 0;
        if (input && (s.eventMask & EV_RXCHAR)) {
            failed = !SerialReadOnce(s, token, err);
            event = true;
        } else if (input && !hangup) {
            SerialTakeInput(s, token, err); // nobody asked for received data: dropped
        }
        if (hangup || failed) {
            // The device went away (unplugged, pty closed). A hung-up tty reports input with
            // the hang-up, whatever the owner asked to hear: stop watching it rather than spin.
            devUsable = false;
            s.MarkLost(failed ? err : 0);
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
            if (const int err = errno; n < 0 && MeansLoss(s.kind, err))
                s.MarkLost(err);
            count = n > 0 ? static_cast<std::size_t>(n) : 0;
        } else {
            count = WriteInPieces(s, &LinkSession::dev, r->data(), r->size());
        }
        if (s.writerToken != token)
            continue; // cut short by a close: neither reported nor counted as given up
        if (s.kind == LinkKind::Network)
            s.passed += static_cast<uint64_t>(r->size());
        else
            s.passed += static_cast<uint64_t>(r->size() - count); // written ones count as they go
        if (count > 0)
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
        const int err = n < 0 ? errno : 0;
        if (err == EAGAIN || err == EINTR)
            continue;
        // A reset connection or a vanished device fails every later read at once: end the
        // reader (telling the owner) instead of spinning on it.
        s.MarkLost(err);
        break;
    }
}

void RunWorker(WorkerLoop loop, std::shared_ptr<LinkSession> sp,
               std::atomic<uint32_t> LinkSession::*tokenField, uint32_t token) noexcept {
    const WorkerRole role(std::move(sp), tokenField, token);
    try {
        loop(role.Session(), token);
    } catch (...) {
    }
}
