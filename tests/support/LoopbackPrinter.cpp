/*
 * Listens on two TCP ports of an IPv4 address: a raw print port where each connection becomes one
 * Job holding the chunks received with their kernel arrival times, and a web port that answers
 * each request with a fixed 200 response. A single serve thread does all socket work through poll,
 * and the destructor stops it through an eventfd. The test thread reads jobs_ and webRequests_
 * under mutex_, and waitForEndedJobs sleeps on changed_, which serve notifies after every change
 * to a job.
 */
#include "LoopbackPrinter.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int Listen(const std::string& address, int port) {
    // Non-blocking, so serve's accept loop can take every pending connection and stop at EAGAIN.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    // Lets a test bind the same port again right after an earlier listener closed.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    // Any failure closes the socket and gives -1, which makes ok_ false.
    if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1 ||
        bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 64) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string LoopbackPrinter::Job::bytes() const {
    std::string all;
    // Chunks join in arrival order.
    for (const Chunk& c : chunks)
        all += c.bytes;
    return all;
}

LoopbackPrinter::LoopbackPrinter(const std::string& address, int rawPort, int webPort,
                                 std::size_t readLimit)
    : address_(address), readLimit_(readLimit) {
    rawListener_ = Listen(address, rawPort);
    webListener_ = Listen(address, webPort);
    wake_ = eventfd(0, EFD_CLOEXEC);
    // The thread starts only when all three descriptors exist; those that did open are still
    // closed by the destructor.
    ok_ = rawListener_ >= 0 && webListener_ >= 0 && wake_ >= 0;
    if (ok_)
        thread_ = std::thread([this] { serve(); });
}

LoopbackPrinter::~LoopbackPrinter() {
    if (thread_.joinable()) {
        const uint64_t one = 1;
        // Makes the wake entry readable; serve checks it first and returns.
        [[maybe_unused]] ssize_t n = write(wake_, &one, sizeof one);
        // Joined before the listeners close, so serve never polls a closed descriptor.
        thread_.join();
    }
    for (int fd : {rawListener_, webListener_, wake_})
        if (fd >= 0)
            close(fd);
}

std::vector<LoopbackPrinter::Job> LoopbackPrinter::jobs() const {
    std::lock_guard lock(mutex_);
    return jobs_;
}

bool LoopbackPrinter::waitForEndedJobs(std::size_t n, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        std::size_t ended = 0;
        // A job's bool ended adds 1 for each finished connection; false means the time ran out
        // first.
        for (const Job& j : jobs_)
            ended += j.ended;
        return ended >= n;
    });
}

std::string LoopbackPrinter::endedBytes() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const Job& j : jobs_)
        if (j.ended)
            all += j.bytes();
    return all;
}

std::size_t LoopbackPrinter::webRequests() const {
    std::lock_guard lock(mutex_);
    return webRequests_;
}

void LoopbackPrinter::serve() {
    struct Conn {
        bool web;
        std::size_t job; // print connections: index in jobs_
        std::string head;
    };
    std::map<int, Conn> conns;
    // At least 64 KiB, so web reads always have room and raw reads can take up to readLimit_.
    std::vector<char> buf(readLimit_ > 65536 ? readLimit_ : 65536);
    while (true) {
        // The poll list is rebuilt each pass: 0 wake, 1 raw listener, 2 web listener, then one
        // entry per connection.
        std::vector<pollfd> p = {
            {wake_, POLLIN, 0}, {rawListener_, POLLIN, 0}, {webListener_, POLLIN, 0}};
        for (const auto& [fd, c] : conns)
            p.push_back({fd, POLLIN, 0});
        if (poll(p.data(), p.size(), -1) < 0 && errno != EINTR)
            break;
        if (p[0].revents)
            break;
        for (int i : {1, 2}) {
            if (!p[i].revents)
                continue;
            while (true) {
                const int fd = accept4(p[i].fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0)
                    break;
                const int one = 1;
                setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
                Conn c{i == 2, 0, {}};
                if (!c.web) {
                    std::lock_guard lock(mutex_);
                    c.job = jobs_.size();
                    // A job exists from the accept, so a client that connects and sends nothing
                    // still shows as a job with no chunks.
                    jobs_.emplace_back();
                    changed_.notify_all();
                }
                conns.emplace(fd, c);
            }
        }
        for (std::size_t k = 3; k < p.size(); ++k) {
            if (!p[k].revents)
                continue;
            const int fd = p[k].fd;
            Conn& c = conns.at(fd);
            bool done = false;
            if (c.web) {
                const ssize_t n = recv(fd, buf.data(), buf.size(), 0);
                if (n > 0)
                    c.head.append(buf.data(), static_cast<std::size_t>(n));
                // The head grows until the blank line that ends the request headers; a body is
                // ignored.
                if (c.head.find("\r\n\r\n") != std::string::npos) {
                    static const char answer[] = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                                 "Content-Length: 2\r\nConnection: close\r\n\r\nok";
                    // sizeof answer - 1 leaves out the closing NUL; Content-Length 2 matches the
                    // body "ok".
                    [[maybe_unused]] ssize_t w = send(fd, answer, sizeof answer - 1, MSG_NOSIGNAL);
                    std::lock_guard lock(mutex_);
                    ++webRequests_;
                    done = true;
                } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                    done = true;
                }
            } else {
                char control[CMSG_SPACE(sizeof(timespec))];
                // One recvmsg per pass takes at most readLimit_ bytes, so with a limit of 100 a
                // 250-byte send arrives as chunks of 100, 100 and 50 over three passes.
                iovec iov{buf.data(), readLimit_};
                msghdr m{};
                m.msg_iov = &iov;
                m.msg_iovlen = 1;
                m.msg_control = control;
                m.msg_controllen = sizeof control;
                const ssize_t n = recvmsg(fd, &m, 0);
                if (n > 0) {
                    Chunk chunk;
                    chunk.bytes.assign(buf.data(), static_cast<std::size_t>(n));
                    for (cmsghdr* h = CMSG_FIRSTHDR(&m); h; h = CMSG_NXTHDR(&m, h)) {
                        // The kernel's receive time on the realtime clock; a chunk without this
                        // message keeps its default arrival time.
                        if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_TIMESTAMPNS) {
                            timespec ts{};
                            std::memcpy(&ts, CMSG_DATA(h), sizeof ts);
                            chunk.arrived = std::chrono::seconds(ts.tv_sec) +
                                            std::chrono::nanoseconds(ts.tv_nsec);
                        }
                    }
                    std::lock_guard lock(mutex_);
                    jobs_[c.job].chunks.push_back(std::move(chunk));
                    changed_.notify_all();
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    std::lock_guard lock(mutex_);
                    jobs_[c.job].ended = true;
                    changed_.notify_all();
                    done = true;
                }
            }
            if (done) {
                // The poll list is a separate copy, so erasing the connection here leaves the
                // remaining entries valid.
                close(fd);
                conns.erase(fd);
            }
        }
    }
    // Connections still open at shutdown are closed without marking their jobs ended.
    for (const auto& [fd, c] : conns)
        close(fd);
}
