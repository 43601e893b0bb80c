#pragma once
// Owning wrappers for file descriptors and eventfd-based events: the one owner of a descriptor
// for every program (the link engine, the printer, the console, the command lines, Setwell).
// Header only, standard library and POSIX. Not thread-safe: one owner uses it at a time.

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept {
        if (this != &o)
            reset(std::exchange(o.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes now and returns close's own result, for callers that must see a delayed write
    // error (a file written and then renamed into place).
    int close() { return fd_ >= 0 ? ::close(std::exchange(fd_, -1)) : 0; }

private:
    int fd_ = -1;
};

// A manual-reset event: stays signalled until Reset. Its fd polls readable while signalled.
class EventFd {
public:
    EventFd() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    bool valid() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    void Signal() const {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(fd_.get(), &one, sizeof one);
    }
    void Reset() const {
        uint64_t value = 0;
        [[maybe_unused]] ssize_t n = ::read(fd_.get(), &value, sizeof value);
    }

private:
    UniqueFd fd_;
};
