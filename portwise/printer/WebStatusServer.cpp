#include "WebStatusServer.h"

#include "LoopbackListener.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>

namespace {

constexpr std::size_t kMaxRequest = 16 * 1024;
// Clients served at once; when all are taken, the one that has waited longest makes room for a
// new one, so clients that never finish a request cannot keep a real one out.
constexpr std::size_t kMaxClients = 128;
constexpr auto kClientTime = std::chrono::seconds(5);

const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

std::string Answer(int status, const std::string& body, bool withBody,
                   const std::string& extra = "") {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n" +
                       "Content-Type: text/html; charset=utf-8\r\n" +
                       "Content-Length: " + std::to_string(body.size()) + "\r\n" + extra +
                       "Connection: close\r\n\r\n";
    return withBody ? head + body : head;
}

std::string Page(int status, const char* text) {
    return "<!DOCTYPE html><html><head><title>" + std::to_string(status) + " " + text +
           "</title></head><body><h1>" + std::to_string(status) + " " + text +
           "</h1></body></html>\n";
}

} // namespace

std::string WebAnswer(const std::string& request, int status, const std::string& page) {
    const auto end = request.find("\r\n\r\n");
    const auto lineEnd = request.find("\r\n");
    if (end == std::string::npos) {
        if (request.size() < kMaxRequest)
            return {};
        return Answer(400, Page(400, Reason(400)), true);
    }
    const std::string line = request.substr(0, lineEnd);
    const auto sp1 = line.find(' ');
    const auto sp2 = sp1 == std::string::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string::npos || line.compare(sp2 + 1, 5, "HTTP/") != 0)
        return Answer(400, Page(400, Reason(400)), true);
    const std::string method = line.substr(0, sp1);
    std::string target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    // An absolute form (http://host/) names the same page.
    if (target.rfind("http://", 0) == 0) {
        const auto slash = target.find('/', 7);
        target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    const bool head = method == "HEAD";
    if (method != "GET" && !head)
        return Answer(405, Page(405, Reason(405)), true, "Allow: GET, HEAD\r\n");
    if (target != "/" && target != "/index.html")
        return Answer(404, Page(404, Reason(404)), !head);
    return Answer(status, status == 200 ? page : Page(status, Reason(status)), !head);
}

WebStatusServer::WebStatusServer(int status, std::function<std::string()> page)
    : status_(status), page_(std::move(page)) {}

bool WebStatusServer::Listen(const std::string& address, int port, std::string& error) {
    // A burst of clients waits in the kernel's queue rather than being turned back for a
    // second (a refused handshake is tried again only after that long).
    listener_ = ListenTcp(address, port, error, SOMAXCONN);
    return listener_.valid();
}

std::optional<WebStatusServer::Clock::time_point> WebStatusServer::AddTo(PollSet& polls,
                                                                         Clock::time_point now) {
    if (!listener_)
        return std::nullopt;
    const auto next = Expire(now);
    polls.Add(listener_.get(), POLLIN, [this](short) { Accept(); });
    for (auto it = clients_.begin(); it != clients_.end(); ++it)
        polls.Add(it->fd.get(), it->out.empty() ? POLLIN : POLLOUT,
                  [this, it](short revents) { Serve(it, revents); });
    return next;
}

void WebStatusServer::Accept() {
    // A round of slots at the most, so that a flood of connections never holds the thread.
    for (std::size_t i = 0; i < kMaxClients; ++i) {
        UniqueFd fd = AcceptTcp(listener_.get());
        if (!fd)
            return;
        if (Live() >= kMaxClients)
            DropOldest();
        clients_.push_back({std::move(fd), {}, {}, Clock::now() + kClientTime});
        // A request that came with the connection is answered at once.
        Serve(std::prev(clients_.end()), POLLIN);
    }
}

std::size_t WebStatusServer::Live() const {
    return static_cast<std::size_t>(std::count_if(clients_.begin(), clients_.end(),
                                                  [](const Client& c) { return c.fd.valid(); }));
}

void WebStatusServer::DropOldest() {
    // Closed here, erased by the next Expire(): this round's handlers may still hold it.
    auto oldest = std::find_if(clients_.begin(), clients_.end(),
                               [](const Client& c) { return c.fd.valid() && c.out.empty(); });
    if (oldest == clients_.end())
        oldest = std::find_if(clients_.begin(), clients_.end(),
                              [](const Client& c) { return c.fd.valid(); });
    if (oldest != clients_.end())
        oldest->fd.reset();
}

void WebStatusServer::Serve(std::list<Client>::iterator c, short revents) {
    if (!c->fd)
        return; // dropped for a newer client in this round
    if (c->out.empty()) {
        char buf[4096];
        const ssize_t n = ::recv(c->fd.get(), buf, sizeof buf, 0);
        if (n <= 0) {
            if (n == 0 || (errno != EAGAIN && errno != EINTR) || (revents & (POLLHUP | POLLERR)))
                clients_.erase(c);
            return;
        }
        c->in.append(buf, static_cast<std::size_t>(n));
        c->out = WebAnswer(c->in, status_, page_ ? page_() : std::string());
        if (c->out.empty())
            return;
    }
    const ssize_t n = ::send(c->fd.get(), c->out.data(), c->out.size(), MSG_NOSIGNAL);
    if (n > 0)
        c->out.erase(0, static_cast<std::size_t>(n));
    if (c->out.empty() || (n < 0 && errno != EAGAIN && errno != EINTR))
        clients_.erase(c); // answered (or gone): the connection closes
}

std::optional<WebStatusServer::Clock::time_point> WebStatusServer::Expire(Clock::time_point now) {
    std::optional<Clock::time_point> next;
    for (auto it = clients_.begin(); it != clients_.end();) {
        if (it->deadline <= now || !it->fd) {
            it = clients_.erase(it);
            continue;
        }
        if (!next || it->deadline < *next)
            next = it->deadline;
        ++it;
    }
    return next;
}
