#pragma once
// A network printer on loopback for cycle tests and benchmarks: a web server on port 80 that
// answers every request with 200, and a raw print port that takes any number of connections one
// after another and keeps what each of them brought. One thread serves both; it is ended and
// joined when the object goes, which also closes both ports (later connects are refused).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackPrinter {
public:
    // A piece of a connection's data as one read got it, with the kernel's arrival stamp of its
    // last byte (so a reader that runs late does not blur the sender's pauses).
    struct Chunk {
        std::string bytes;
        std::chrono::nanoseconds arrived{0};
    };
    struct Job {
        std::vector<Chunk> chunks;
        bool ended = false; // the sender closed the connection
        std::string bytes() const;
    };

    // readLimit: most bytes one read takes (small values keep separate sends apart).
    explicit LoopbackPrinter(const std::string& address, int rawPort = 9100, int webPort = 80,
                             std::size_t readLimit = 65536);
    ~LoopbackPrinter();
    LoopbackPrinter(const LoopbackPrinter&) = delete;
    LoopbackPrinter& operator=(const LoopbackPrinter&) = delete;

    bool ok() const { return ok_; }
    const std::string& address() const { return address_; }
    // Connections of the print port in the order they came, the open one last.
    std::vector<Job> jobs() const;
    // Waits until n connections have ended; false on time-out.
    bool waitForEndedJobs(std::size_t n, int timeoutMs) const;
    // Every byte of the ended connections, one connection after the other.
    std::string endedBytes() const;
    std::size_t webRequests() const;

private:
    void serve();

    std::string address_;
    std::size_t readLimit_;
    int rawListener_ = -1;
    int webListener_ = -1;
    int wake_ = -1; // eventfd: end the thread
    bool ok_ = false;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Job> jobs_;
    std::size_t webRequests_ = 0;
    std::thread thread_;
};
