#pragma once
// Web servers on loopback for the web probe and the network link: the scripted fixture
// (scripts/http-fixture.py), Python's own http.server, and listeners that never answer.
// Root may bind port 80 on any 127.x.y.z, so each test takes an address of its own.

#include "Process.h"
#include "TempDir.h"

#include <memory>
#include <string>
#include <vector>

// True once a TCP connection to address:port succeeds (the probe connection sends nothing).
bool WaitForTcpPort(const std::string& address, int port, int timeoutMs);

// One request as the fixture saw it: the request line, then its header lines in order.
struct RecordedRequest {
    std::string requestLine;
    std::vector<std::string> headers; // "Name: value"
};

// scripts/http-fixture.py on address:port, answering "/" with `answer` (see the script).
class HttpFixture {
public:
    HttpFixture(const std::string& address, const std::string& answer, int port = 80);
    bool ok() const { return ok_; }
    std::vector<RecordedRequest> requests() const;

private:
    TempDir dir_;
    std::unique_ptr<ChildProcess> proc_;
    bool ok_ = false;
};

// `python3 -m http.server --bind ADDRESS PORT` serving a folder with an index page.
class PythonHttpServer {
public:
    explicit PythonHttpServer(const std::string& address, int port = 80);
    bool ok() const { return ok_; }

private:
    TempDir dir_;
    std::unique_ptr<ChildProcess> proc_;
    bool ok_ = false;
};

// Listens on address:port and never accepts. The kernel still completes connections into the
// accept queue, so a client connects and then waits for an answer that never comes. With
// hangConnects the queue (backlog 0) is filled first, so further connects get no reply at all
// and hang until the client gives up.
class SilentListener {
public:
    SilentListener(const std::string& address, int port, bool hangConnects);
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    bool ok() const { return ok_; }

private:
    int listener_ = -1;
    std::vector<int> fillers_;
    bool ok_ = false;
};
