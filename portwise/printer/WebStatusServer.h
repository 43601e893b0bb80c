#pragma once
// The printer's built-in web server, as a host's web probe meets it: GET / answers the
// configured status with a small status page; every connection carries one request.

#include "PollSet.h"
#include "UniqueFd.h"

#include <chrono>
#include <functional>
#include <list>
#include <optional>
#include <string>

// The whole answer to one request (head and body), or empty while the request's head is not
// complete. status is what GET / and HEAD / answer; other paths get 404, other methods 405,
// anything that is not an HTTP request 400.
std::string WebAnswer(const std::string& request, int status, const std::string& page);

class WebStatusServer {
public:
    using Clock = std::chrono::steady_clock;

    // page gives the status page's HTML when a request comes.
    WebStatusServer(int status, std::function<std::string()> page);

    bool Listen(const std::string& address, int port, std::string& error);
    // Drops the clients that took too long, then adds the listener and the other clients to
    // polls; returns when the next one times out. Dropping first keeps polls from holding a
    // client that is gone.
    std::optional<Clock::time_point> AddTo(PollSet& polls, Clock::time_point now);

private:
    struct Client {
        UniqueFd fd;
        std::string in, out;
        Clock::time_point deadline;
    };
    std::optional<Clock::time_point> Expire(Clock::time_point now);
    void Accept();
    std::size_t Live() const; // clients not dropped
    void DropOldest();
    void Serve(std::list<Client>::iterator c, short revents);

    int status_;
    std::function<std::string()> page_;
    UniqueFd listener_;
    std::list<Client> clients_;
};
