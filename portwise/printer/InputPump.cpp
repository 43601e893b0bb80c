#include "InputPump.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
constexpr std::size_t kChunk = 64 * 1024;
// Bytes are handed over when this much has gathered, or when the line pauses this long: the
// printer's thread then wakes a few hundred times a second in a flood, not for every few
// kilobytes, and an answer waits a millisecond at the most.
constexpr std::size_t kBatch = 256 * 1024;
constexpr int kPauseMs = 1;
// What may wait for the printer's thread before the host is held back (unless less is set).
constexpr std::size_t kMaxBuffered = 16u << 20;
} // namespace

InputPump::InputPump(int fd, long paceBaud) : fd_(fd), pacer_(paceBaud), limit_(kMaxBuffered) {
    // Signals are the printer thread's business: this thread never takes them.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    thread_ = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

InputPump::~InputPump() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stop_.Signal();
    space_.notify_all();
    thread_.join();
}

void InputPump::Take(std::vector<uint8_t>& out, std::size_t max) {
    ready_.Reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (out.empty() && max >= buffer_.size()) {
            // All of it: the buffers trade places, and each keeps its memory for the next
            // round (no copy, and no page touched fresh).
            out.swap(buffer_);
            buffer_.clear();
        } else {
            const std::size_t n = std::min(max, buffer_.size());
            out.insert(out.end(), buffer_.begin(),
                       buffer_.begin() + static_cast<std::ptrdiff_t>(n));
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(n));
        }
        if (ended_ || !buffer_.empty())
            ready_.Signal(); // stays readable: the rest, or the end, is still to be seen
    }
    space_.notify_all();
}

void InputPump::SetLimit(std::size_t bytes) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        limit_ = std::max<std::size_t>(bytes, 1);
    }
    space_.notify_all();
}

bool InputPump::Ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_ && buffer_.empty();
}

std::chrono::steady_clock::time_point InputPump::LastArrival() const {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(lastArrival_.load()));
}

void InputPump::NoteArrival() {
    lastArrival_.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
}

bool InputPump::Waiting() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!buffer_.empty())
            return true;
    }
    int pending = 0;
    return ::ioctl(fd_, FIONREAD, &pending) == 0 && pending > 0;
}

void InputPump::Run() {
    std::vector<uint8_t> chunk(kChunk);
    bool unannounced = false; // bytes in the buffer the printer's thread was not told about
    auto announce = [&] {
        ready_.Signal();
        unannounced = false;
    };
    for (;;) {
        std::size_t buffered = 0, room = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            space_.wait(lock, [this] { return stopping_ || buffer_.size() < limit_; });
            if (stopping_)
                return;
            buffered = buffer_.size();
            room = limit_ - buffered;
        }
        if (unannounced && buffered == 0)
            unannounced = false; // taken already, on an earlier signal
        const auto now = std::chrono::steady_clock::now();
        int timeout = unannounced ? kPauseMs : -1;
        const std::size_t allowance = pacer_.Allowance(now, std::min(chunk.size(), room));
        if (allowance == 0) {
            const auto next = pacer_.NextByte(now);
            const int wait =
                next ? static_cast<int>(
                           std::chrono::ceil<std::chrono::milliseconds>(*next - now).count())
                     : 0;
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        }
        pollfd fds[2] = {{stop_.fd(), POLLIN, 0},
                         {fd_, static_cast<short>(allowance ? POLLIN : 0), 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return; // stopping
        if (ready == 0 && unannounced) {
            announce(); // the line paused
            continue;
        }
        if (allowance == 0 || fds[1].revents == 0)
            continue;
        // Bytes are on the line: noted before they are read, so that while they are on their
        // way to the buffer, the printer's thread sees them as arrived.
        NoteArrival();
        // Read on until the line is drained for now (or the chunk is full).
        std::size_t got = 0;
        ssize_t n = 0;
        int error = 0;
        while (got < allowance) {
            n = ::read(fd_, chunk.data() + got, allowance - got);
            if (n <= 0) {
                error = n < 0 ? errno : 0;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
        if (got > 0) {
            NoteArrival();
            pacer_.Took(got);
            bool full = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                buffer_.insert(buffer_.end(), chunk.data(), chunk.data() + got);
                buffered = buffer_.size();
                full = buffered >= limit_;
            }
            unannounced = true;
            // A full buffer waits for room only the printer's thread can make: it must know.
            if (buffered >= kBatch || full)
                announce();
        }
        if (n > 0 || error == EAGAIN || error == EINTR || (n < 0 && got > 0))
            continue; // a failing read fails again next time, after these bytes
        // The host closed the connection (or it broke).
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        announce();
        return;
    }
}
