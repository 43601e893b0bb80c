/*
 * Opens an IPv4 TCP listener on a dotted address and port, and accepts from it without blocking.
 * ListenTcp returns an invalid fd with strerror text on failure, and AcceptTcp returns an invalid
 * fd when no connection waits.
 */
#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

UniqueFd ListenTcp(const std::string& address, int port, std::string& error, int backlog) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    // Anything but 1 from inet_pton fails here, before a socket exists.
    if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
        error = "not an IPv4 address";
        return UniqueFd();
    }
    UniqueFd s(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!s) {
        error = std::strerror(errno);
        return UniqueFd();
    }
    const int one = 1;
    ::setsockopt(s.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(s.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::listen(s.get(), backlog) != 0) {
        error = std::strerror(errno);
        return UniqueFd();
    }
    return s;
}

UniqueFd AcceptTcp(int listener) {
    return UniqueFd(::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
}
