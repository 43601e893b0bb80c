/*
 * Runs socat as a child to join two pty links in a private folder, and gives tests a raw,
 * non-blocking handle on either end. start() can be called again after stop() to make new ptys at
 * the same paths. PtyPeer reads and writes with poll-based deadlines, and LockedElsewhere probes
 * whether a port is flocked.
 */
#include "SocatPair.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

SocatPair::SocatPair() {
    a_ = dir_.file("ttyA");
    b_ = dir_.file("ttyB");
    start();
}

bool SocatPair::start() {
    // Ends any previous socat first, so it cannot hold the link paths while the new one makes
    // them.
    proc_.reset();
    proc_ = std::make_unique<ChildProcess>(std::vector<std::string>{"socat", "-d", "-d",
                                                                    "pty,raw,echo=0,link=" + a_,
                                                                    "pty,raw,echo=0,link=" + b_},
                                           "", dir_.file("socat.log"));
    struct stat st {};
    // Generous: socat starts slowly on a loaded machine.
    ok_ = WaitUntil(30000,
                    [&] {
                        // Waiting ends when both link paths exist or socat has exited. ok_ is true
                        // only if socat is still running at the end, so an early exit counts as a
                        // failure.
                        return (stat(a_.c_str(), &st) == 0 && stat(b_.c_str(), &st) == 0) ||
                               !proc_->running();
                    }) &&
          proc_->running();
    return ok_;
}

bool LockedElsewhere(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A non-blocking exclusive flock fails while another open file holds a lock. If it succeeds
    // here, closing the descriptor drops the lock again; a path that cannot be opened counts as
    // not locked.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

PtyPeer::PtyPeer(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ >= 0) {
        termios t{};
        if (tcgetattr(fd_, &t) == 0) {
            // Raw mode turns off line editing, echo and character translation, so bytes pass
            // exactly as written.
            cfmakeraw(&t);
            tcsetattr(fd_, TCSANOW, &t);
        }
    }
}

PtyPeer::~PtyPeer() {
    if (fd_ >= 0)
        close(fd_);
}

bool PtyPeer::write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // When write takes nothing, this waits up to 2 s for room and returns false if none comes.
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, 2000) <= 0)
            return false;
    }
    return true;
}

std::string PtyPeer::read(std::size_t n, int timeoutMs) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[65536];
    while (got.size() < n) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0)
            break;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        // Never reads more than is still missing, so bytes past n stay for the next read.
        ssize_t r = ::read(fd_, buf, std::min(sizeof buf, n - got.size()));
        if (r > 0)
            got.append(buf, static_cast<std::size_t>(r));
        else if (r == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return got;
}

std::string PtyPeer::readQuiet(int quietMs) {
    std::string got;
    char buf[65536];
    while (true) {
        pollfd p{fd_, POLLIN, 0};
        // Ends once quietMs pass with nothing to read; there is no overall limit while bytes keep
        // coming.
        if (poll(&p, 1, quietMs) <= 0)
            break;
        ssize_t r = ::read(fd_, buf, sizeof buf);
        if (r > 0)
            got.append(buf, static_cast<std::size_t>(r));
        else if (r == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return got;
}
