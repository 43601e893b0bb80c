#pragma once
// One round of poll(2) over a set of descriptors, each with what to do when it is ready.

#include <functional>
#include <poll.h>
#include <vector>

class PollSet {
public:
    using Handler = std::function<void(short revents)>;

    void Add(int fd, short events, Handler onReady);
    // Polls up to timeoutMs (-1: no limit), then runs the handlers of the ready descriptors in
    // the order they were added. Returns the number ready, or -1 (EINTR counts as 0).
    int Wait(int timeoutMs);

private:
    std::vector<pollfd> fds_;
    std::vector<Handler> handlers_;
};
