/*
 * Starts loopback servers for tests and waits until they are usable. HttpFixture waits for the
 * Python fixture's ready file, PythonHttpServer waits until its port accepts a connection, and
 * SilentListener binds a socket it never accepts on. Each reports failure through ok_ instead of
 * throwing, and every start-up wait is bounded by kStartBoundMs.
 */
#include "WebFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// In milliseconds; bounds start-up waits and the first filler's connect.
constexpr int kStartBoundMs = 30000;

sockaddr_in Loopback(const std::string& address, int port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    return sa;
}

bool ConnectOnce(const std::string& address, int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in sa = Loopback(address, port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
    // Closed whether or not the connect worked, so each attempt starts on a fresh socket.
    close(fd);
    return ok;
}

} // namespace

bool WaitForTcpPort(const std::string& address, int port, int timeoutMs) {
    // Each check is one blocking connect attempt; a refused connect returns at once, so the wait
    // keeps retrying.
    return WaitUntil(timeoutMs, [&] { return ConnectOnce(address, port); });
}

HttpFixture::HttpFixture(const std::string& address, const std::string& answer, int port) {
    // ok_ needs both a non-empty ready file and a live process, so a fixture that exits after
    // writing it still fails.
    const std::string ready = dir_.file("ready");
    proc_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "python3", PORTWISE_SCRIPTS_DIR "/http-fixture.py", "--bind", address, "--port",
        std::to_string(port), "--root", answer, "--log", dir_.file("log"), "--ready", ready});
    // Python starts slowly on a loaded machine: wait for the fixture to say it listens (or to
    // die), with a bound far beyond any start-up.
    ok_ = WaitUntil(kStartBoundMs,
                    [&] { return !ReadFileBytes(ready).empty() || !proc_->running(); }) &&
          proc_->running();
}

// The log holds blocks of request line and headers, each ended by a blank line; "GET / HTTP/1.1",
// "Host: x", "" gives one request with one header.
std::vector<RecordedRequest> HttpFixture::requests() const {
    std::vector<RecordedRequest> out;
    std::istringstream in(ReadFileBytes(dir_.file("log")));
    std::string line;
    RecordedRequest current;
    bool open = false;
    while (std::getline(in, line)) {
        if (line.empty()) {
            // A request is added only at its closing blank line, so a block without one is not
            // returned.
            if (open)
                out.push_back(current);
            current = {};
            open = false;
        } else if (!open) {
            current.requestLine = line;
            open = true;
        } else {
            current.headers.push_back(line);
        }
    }
    return out;
}

PythonHttpServer::PythonHttpServer(const std::string& address, int port) {
    // Gives "/" a page to serve.
    WriteFileBytes(dir_.file("index.html"), "<html><body>printer</body></html>\n");
    proc_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"python3", "-m", "http.server", "--bind", address, "--directory",
                                 dir_.path(), std::to_string(port)},
        dir_.file("out"), dir_.file("err"));
    // A port that accepts connections while this server has already exited counts as failure.
    ok_ = WaitForTcpPort(address, port, kStartBoundMs) && proc_->running();
}

// On any failure it returns early with ok_ false, and the destructor closes whatever sockets were
// opened.
SilentListener::SilentListener(const std::string& address, int port, bool hangConnects) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return;
    const int one = 1;
    // Lets the port be bound again while an earlier socket on it is still closing.
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in sa = Loopback(address, port);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 ||
        listen(listener_, hangConnects ? 0 : 16) != 0)
        return;
    if (hangConnects) {
        // Backlog 0 still admits one connection; once it is in the accept queue, the queue is
        // full and further connects hang. The second filler makes sure of it.
        for (int i = 0; i < 2; ++i) {
            // Non-blocking, so a connect that would hang returns at once.
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0)
                return;
            fillers_.push_back(fd);
            connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
            if (i == 0) {
                // Waiting until the first filler is writable means its handshake finished and it
                // fills the queue before the second is sent.
                pollfd p{fd, POLLOUT, 0};
                if (poll(&p, 1, kStartBoundMs) != 1)
                    return;
            }
        }
    }
    ok_ = true;
}

SilentListener::~SilentListener() {
    // Fillers close before the listener.
    for (int fd : fillers_)
        close(fd);
    if (listener_ >= 0)
        close(listener_);
}
