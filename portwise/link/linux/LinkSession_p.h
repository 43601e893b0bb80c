#pragma once
// One open of the link on Linux, shared by the owner and the open's workers.
//
// Device descriptors are used by workers only under the session's shared fdLock and are closed
// by the owner under the exclusive lock, after the stop event has woken every worker out of its
// poll: a worker can therefore never use a closed (or reused) descriptor, and the device is
// released at once, so the owner can reopen it immediately. Notifications are sent with no lock
// held.
//
// The drivers' terms written against: usblp admits one open at a time; /dev/lp has no poll (it
// always says ready) and usblp says "writable" while a printer out of paper still answers
// EAGAIN, so a refused write after a "ready" poll backs off instead of retrying at once; a tty's
// last close waits for its output to drain (30 s by default), so Close bounds that itself; a
// hung-up tty reports input and hang-up together.

#include "LinkTypes.h"
#include "UniqueFd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <poll.h>
#include <shared_mutex>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
// One send request; it owns its copy of the data.
using Request = std::shared_ptr<const std::vector<uint8_t>>;

constexpr std::size_t kWriteChunk = 4096; // largest single device write
constexpr int kMaxBackoffMs = 20;         // longest pause after a refused "ready" write
constexpr auto kCloseDrain = std::chrono::milliseconds(100); // output's grace at ClosePort

// Milliseconds left until deadline, 0 once it passed.
int RemainingMs(Clock::time_point deadline);
// The write time-out of the original platform: 1 s per byte plus 1 s.
Clock::time_point WriteDeadline(std::size_t bytes);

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
    // -1 while the device is there; once lost, the errno that said so (0 for a hang-up). One
    // value, so whoever sees it lost sees why.
    std::atomic<int> lost{-1};
    std::atomic<bool> stopping{false};

    uint32_t eventMask = 0;
    bool modemLines = false;

    std::mutex queueMutex;
    std::deque<Request> queue;
    // Bytes of all requests queued on this open, and how far into them the writer got: bytes
    // written, plus the whole of every request it finished or gave up. Both only grow (the
    // close takes back what it discards), so an owner can tell how much of one request left.
    std::atomic<uint64_t> queued{0};
    std::atomic<uint64_t> passed{0};

    // Tells every worker to end: tokens cleared, stop event signalled, blocking socket calls
    // woken. Never waits.
    void Stop() {
        stopping = true;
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
            const std::size_t dropped = BoundDrain(dev.get());
            passed -= std::min<uint64_t>(passed, dropped);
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
    // those are not the driver's and are left alone. Returns the bytes discarded.
    static std::size_t BoundDrain(int fd) {
        const auto until = Clock::now() + kCloseDrain;
        int pending = 0;
        bool known;
        while ((known = ::ioctl(fd, TIOCOUTQ, &pending) == 0) && pending > 0 &&
               Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!known || pending > 0)
            ::tcflush(fd, TCOFLUSH);
        return known && pending > 0 ? static_cast<std::size_t>(pending) : 0;
    }

    void Notify(uint32_t msg, uint32_t wParam) const {
        if (sink)
            sink->OnLinkNotification(msg, wParam);
    }
    void NotifyBytes(const uint8_t* data, std::size_t count) const {
        if (sink && count > 0)
            sink->OnLinkBytes(data, count);
    }

    // The device or connection is gone for good: remembered, and told to the owner once
    // (WM_LINK_LOST) unless the owner is closing the link anyway. Called by a worker holding no
    // lock.
    void MarkLost(int err) {
        int none = -1;
        if (!lost.compare_exchange_strong(none, std::max(err, 0)))
            return;
        if (!stopping)
            Notify(WM_LINK_LOST, static_cast<uint32_t>(err));
    }

    void Push(Request r) {
        queued += r->size();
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

// An error that says the device or the connection is gone for good (not a passing refusal).
bool MeansLoss(LinkKind kind, int err);

enum class WaitResult { Ready, Stop, Hangup, Timeout, Error };

// Waits for fd (events) or the session's stop event, under the shared fd lock.
WaitResult WaitFd(LinkSession& s, UniqueFd LinkSession::*which, short events, int timeoutMs);

// Writes the request to a non-blocking device in pieces of at most kWriteChunk. Each piece may
// wait for room up to the write time-out. A device that refuses a write although poll said it
// had room (/dev/lp always says so, usblp does while out of paper) is retried after a pause
// that grows to kMaxBackoffMs, never at full speed. Returns the bytes written.
std::size_t WriteInPieces(LinkSession& s, UniqueFd LinkSession::*which, const uint8_t* data,
                          std::size_t length);

// TIOCM_* modem lines as MS_*_ON bits.
uint32_t ModemBits(int tiocm);
