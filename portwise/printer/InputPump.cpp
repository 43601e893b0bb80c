#include "InputPump.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace {
constexpr std::size_t kChunk = 64 * 1024;
// What may wait for the printer's thread before the host is held back.
constexpr std::size_t kMaxBuffered = 16u << 20;
} // namespace

InputPump::InputPump(int fd, long paceBaud) : fd_(fd), pacer_(paceBaud) {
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

void InputPump::Take(std::vector<uint8_t>& out) {
    ready_.Reset();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (out.empty())
            out.swap(buffer_);
        else
            out.insert(out.end(), buffer_.begin(), buffer_.end());
        buffer_.clear();
        if (ended_)
            ready_.Signal(); // stays readable: the end is still to be seen
    }
    space_.notify_all();
}

bool InputPump::Ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_ && buffer_.empty();
}

void InputPump::Run() {
    std::vector<uint8_t> chunk(kChunk);
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            space_.wait(lock, [this] { return stopping_ || buffer_.size() < kMaxBuffered; });
            if (stopping_)
                return;
        }
        const auto now = std::chrono::steady_clock::now();
        int timeout = -1;
        std::size_t allowance = pacer_.Allowance(now, chunk.size());
        if (allowance == 0) {
            const auto next = pacer_.NextByte(now);
            timeout = next ? static_cast<int>(
                                 std::chrono::ceil<std::chrono::milliseconds>(*next - now).count())
                           : 0;
        }
        pollfd fds[2] = {{stop_.fd(), POLLIN, 0},
                         {fd_, static_cast<short>(allowance ? POLLIN : 0), 0}};
        if (::poll(fds, 2, timeout) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return; // stopping
        if (allowance == 0 || fds[1].revents == 0)
            continue;
        const ssize_t n = ::read(fd_, chunk.data(), allowance);
        if (n > 0) {
            pacer_.Took(static_cast<std::size_t>(n));
            {
                std::lock_guard<std::mutex> lock(mutex_);
                buffer_.insert(buffer_.end(), chunk.data(), chunk.data() + n);
            }
            ready_.Signal();
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // The host closed the connection (or it broke).
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        ready_.Signal();
        return;
    }
}
