/*
 * Helpers shared by the link workers and the owner: deadline arithmetic, which errors mean the
 * device is gone, waiting on a descriptor against the session's stop event, and chunked writes.
 * All descriptor access happens under the session's fdLock (shared) after checking its closed
 * flag, and the passed counter is bumped inside that same lock.
 */
#include "LinkSession_p.h"

int RemainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A past deadline gives 0, which callers treat as expired; the upper clamp keeps poll's int
    // timeout from overflowing.
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

Clock::time_point WriteDeadline(std::size_t bytes) {
    // One second per byte plus one: 4 bytes gives 5 s, and zero bytes still gets 1 s.
    return Clock::now() + std::chrono::milliseconds(1000) * (bytes + 1);
}

bool MeansLoss(LinkKind kind, int err) {
    // Only these errors mark the session lost; any other failure just ends the write early.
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

WaitResult WaitFd(LinkSession& s, UniqueFd LinkSession::*which, short events, int timeoutMs) {
    std::shared_lock lock(s.fdLock);
    if (s.closed || !(s.*which))
        return WaitResult::Stop;
    // Polling the stop event beside the descriptor lets a stop end the wait at once; the shared
    // lock is held for the whole wait.
    pollfd p[2] = {{s.stopEvent.fd(), POLLIN, 0}, {(s.*which).get(), events, 0}};
    int r;
    do {
        r = ::poll(p, 2, timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return WaitResult::Error;
    // Stop is checked first, so it wins even when the descriptor is ready too.
    if (p[0].revents)
        return WaitResult::Stop;
    if (r == 0)
        return WaitResult::Timeout;
    if (p[1].revents & events)
        return WaitResult::Ready;
    // Events outside those asked for (POLLERR, POLLHUP, POLLNVAL) count as a hangup.
    return WaitResult::Hangup;
}

std::size_t WriteInPieces(LinkSession& s, UniqueFd LinkSession::*which, const uint8_t* data,
                          std::size_t length) {
    std::size_t sent = 0;
    while (sent < length) {
        // Each piece of at most kWriteChunk bytes gets its own deadline, so the bound is per
        // piece, not for the whole length.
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
                if (n > 0)
                    s.passed += static_cast<uint64_t>(n); // under the lock: final once closed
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
                if (const int err = errno; MeansLoss(s.kind, err))
                    s.MarkLost(err);
                return sent + pieceDone;
            }
            const int left = RemainingMs(deadline);
            if (left == 0)
                return sent + pieceDone;
            // Poll said writable yet the write gave nothing: back off 1, 2, 4 ms and so on up to
            // kMaxBackoffMs instead of spinning on poll.
            if (saidReady) {
                backoffMs = std::min(backoffMs == 0 ? 1 : backoffMs * 2, kMaxBackoffMs);
                if (s.WaitForStop(std::min(backoffMs, left)))
                    return sent + pieceDone;
                saidReady = false;
                continue;
            }
            const WaitResult w = WaitFd(s, which, POLLOUT, left);
            if (w == WaitResult::Hangup)
                s.MarkLost(0);
            if (w != WaitResult::Ready)
                return sent + pieceDone;
            saidReady = true;
        }
        sent += pieceDone;
    }
    // Returns the bytes written; a short count means stop, close, loss or deadline.
    return sent;
}

// Only CTS, DSR and carrier are mapped; other lines are dropped.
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
