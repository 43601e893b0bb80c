/*
 * Pollfds and handlers sit in parallel vectors, index for index. Wait polls once and passes each
 * ready handler its revents.
 */
#include "PollSet.h"

#include <cerrno>

void PollSet::Add(int fd, short events, Handler onReady) {
    fds_.push_back({fd, events, 0});
    handlers_.push_back(std::move(onReady));
}

int PollSet::Wait(int timeoutMs) {
    const int n = ::poll(fds_.data(), fds_.size(), timeoutMs);
    if (n < 0)
        return errno == EINTR ? 0 : -1;
    for (std::size_t i = 0; i < fds_.size(); ++i)
        if (fds_[i].revents != 0)
            handlers_[i](fds_[i].revents);
    return n;
}
