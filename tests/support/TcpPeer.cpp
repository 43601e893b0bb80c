/*
 * Wraps one IPv4 listener and one current connection for tests. The constructor binds and listens,
 * accept() or connect() sets the connection, and read, write, seesEof and the two close calls act
 * on it.
 */
#include "TcpPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
sockaddr_in Address(const std::string& address, int port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    return sa;
}
} // namespace

TcpPeer::TcpPeer(const std::string& address, int port) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    // SO_REUSEADDR lets a port that an earlier test just used be bound again at once.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa = Address(address, port);
    // On a failed bind or listen, the listener is closed and left at -1, so accept() then returns
    // false after its time-out.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        listen(listener_, 4) != 0) {
        close(listener_);
        listener_ = -1;
    }
}

TcpPeer::~TcpPeer() {
    closeConnection();
    if (listener_ >= 0)
        close(listener_);
}

bool TcpPeer::accept(int timeoutMs) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0)
        return false;
    conn_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return conn_ >= 0;
}

bool TcpPeer::connect(const std::string& address, int port) {
    closeConnection();
    conn_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in sa = Address(address, port);
    if (::connect(conn_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
        return true;
    closeConnection();
    return false;
}

bool TcpPeer::write(const std::string& bytes) {
    // True only if the whole string went out in one send. MSG_NOSIGNAL makes a closed peer give an
    // error instead of SIGPIPE.
    return conn_ >= 0 && send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                             static_cast<ssize_t>(bytes.size());
}

std::string TcpPeer::read(std::size_t n, int timeoutMs) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[65536];
    while (got.size() < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{conn_, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        // One recv may take up to the buffer size, which can be more than the n still missing. A
        // result of 0 (peer closed) or an error ends the loop.
        const ssize_t r = recv(conn_, buf, sizeof buf, 0);
        if (r <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
}

bool TcpPeer::seesEof(int timeoutMs) {
    pollfd p{conn_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0)
        return false;
    char c;
    // Reports EOF only if the readable socket yields 0. If data is pending instead, one byte is
    // consumed and the result is false.
    return recv(conn_, &c, 1, MSG_DONTWAIT) == 0;
}

void TcpPeer::closeConnection() {
    if (conn_ >= 0)
        close(conn_);
    conn_ = -1;
}

void TcpPeer::resetConnection() {
    if (conn_ >= 0) {
        // Linger on with a zero time makes close drop unsent data and send a reset instead of an
        // orderly close.
        const linger l{1, 0};
        setsockopt(conn_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    closeConnection();
}
