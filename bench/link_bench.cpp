// Throughput of the link engine's data paths, side by side with socat on the same stream in
// the same run. Prints figures; asserts nothing. Run through bench/run.sh (it sets up the
// sandbox: loopback only, root for the web server on port 80).
//
//   serial receive: pty pair flooded, every byte one notification into a counting sink
//   serial send:    10 MB through QueueSend into a pty that a reader drains
//   tcp receive:    a loopback print port floods the link's reader
//   tcp send:       10 MB through QueueSend to a loopback print port
//   cli listen:     portwise-cli listen on a flooded pty, its output to /dev/null, beside socat
//                   reading the same kind of pair to /dev/null (the limit)

#include "CommonUtils.h"

#include "BenchProcess.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Converts the gap from a to b into seconds as a double; 1500 ms gives 1.5.
double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void Row(const char* path, const char* who, std::size_t bytes, double s, bool complete) {
    std::printf("%-16s %-34s %10.1f MB/s  %8.3f s  %s\n", path, who, bytes / s / 1e6, s,
                complete ? "all bytes" : "INCOMPLETE");
}

// Receives the link's notifications from its threads, counts received bytes and reported sent
// bytes, and lets the benchmark thread block until a count is reached or a timeout passes.
class CountingSink : public LinkSink {
public:
    // Each WM_LINK_RX_BYTE adds one to the receive count and w to sum_; each WM_LINK_TX_DONE adds
    // w to the sent total.
    void OnLinkNotification(uint32_t msg, uint32_t w) override {
        if (msg == WM_LINK_RX_BYTE) {
            sum_ += w;
            // Only the notification that makes rx_ equal target_ wakes the waiter, so one lock per
            // run is taken on the receive path instead of one per byte; the lock is held while
            // notifying so the wakeup cannot slip between the waiter's predicate check and its
            // sleep.
            if (++rx_ == target_) {
                std::lock_guard l(m_);
                cv_.notify_all();
            }
        } else if (msg == WM_LINK_TX_DONE) {
            // tx_ is a plain size_t guarded by m_, unlike the atomic rx_, so it is only touched
            // under the lock.
            std::lock_guard l(m_);
            tx_ += w;
            cv_.notify_all();
        }
    }
    // Must be called before bytes arrive; until then target_ is the largest size_t, which rx_
    // never reaches, so waitRx cannot return early.
    void expect(std::size_t n) { target_ = n; }
    // Returns true once rx_ has reached target_, false if the time runs out first.
    bool waitRx(int seconds) {
        std::unique_lock l(m_);
        return cv_.wait_for(l, std::chrono::seconds(seconds), [&] { return rx_ >= target_; });
    }
    // Returns true once the reported sent bytes add up to at least n within the given seconds.
    bool waitTx(std::size_t n, int seconds) {
        std::unique_lock l(m_);
        return cv_.wait_for(l, std::chrono::seconds(seconds), [&] { return tx_ >= n; });
    }
    std::size_t rx() const { return rx_; }

private:
    std::atomic<std::size_t> rx_{0}, target_{~std::size_t{0}};
    std::atomic<uint64_t> sum_{0};
    std::size_t tx_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
};

// Holds a socat-made pty pair whose two ends appear as links ttyA and ttyB in dir; bytes written
// to one end are read from the other.
struct PtyPair {
    explicit PtyPair(const std::string& dir) {
        a = dir + "/ttyA";
        b = dir + "/ttyB";
        pid = Spawn({"socat", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
        struct stat st {};
        // Waits up to 500 tries of 10 ms, about 5 s, until both links exist; stat returns nonzero
        // while either is missing, and the constructor goes on without error if they never appear.
        for (int i = 0; i < 500 && (stat(a.c_str(), &st) || stat(b.c_str(), &st)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~PtyPair() { End(pid); }
    std::string a, b;
    int pid;
};

int OpenRaw(const std::string& path, int flags) {
    // O_NOCTTY keeps the pty from becoming this process's controlling terminal; on failure -1 is
    // returned unchanged.
    const int fd = open(path.c_str(), flags | O_NOCTTY);
    termios t{};
    if (fd >= 0 && tcgetattr(fd, &t) == 0) {
        // Raw mode turns off echo and line and character translation, so the byte counts on both
        // sides match.
        cfmakeraw(&t);
        tcsetattr(fd, TCSANOW, &t);
    }
    return fd;
}

// Writes total bytes by repeating the buffer; each write starts at data's beginning, which is fine
// because every caller passes a buffer of one repeated byte.
void WriteAll(int fd, const std::vector<char>& data, std::size_t total) {
    std::size_t done = 0;
    while (done < total) {
        const std::size_t n = std::min(data.size(), total - done);
        const ssize_t w = write(fd, data.data(), n);
        // A zero or failed write ends the loop early without reporting it; with SIGPIPE ignored in
        // main, a closed peer shows up here as an error rather than killing the process.
        if (w <= 0)
            return;
        done += static_cast<std::size_t>(w);
    }
}

// Counts bytes read from fd until total is reached, the deadline passes, or the peer closes or
// errors, and returns the count.
std::size_t DrainCount(int fd, std::size_t total, int seconds) {
    std::vector<char> buf(65536);
    std::size_t got = 0;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (got < total && Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // The 200 ms poll timeout makes the deadline checked at least five times a second even
        // when nothing arrives.
        if (poll(&p, 1, 200) <= 0)
            continue;
        const ssize_t r = read(fd, buf.data(), buf.size());
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

// The pty limit: socat reads a flooded pty pair to /dev/null. Returns the seconds it took.
double PtyLimit(const std::string& dir, std::size_t total, const char* path) {
    const std::vector<char> chunk(65536, 'x');
    PtyPair pair(dir);
    // The reader opens ttyA; the 200 ms pause gives it time to open before the flood starts.
    const int reader = Spawn({"socat", "-u", "OPEN:" + pair.a + ",rawer", "/dev/null"});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int fd = OpenRaw(pair.b, O_WRONLY);
    // The time stops when the last write returns, so bytes still buffered in the pty are not
    // waited for.
    const auto t0 = Clock::now();
    WriteAll(fd, chunk, total);
    const double took = Seconds(t0, Clock::now());
    Row(path, "socat -> /dev/null (limit)", total, took, true);
    close(fd);
    End(reader);
    return took;
}

void SerialReceive(const std::string& dir, std::size_t total) {
    const std::vector<char> chunk(65536, 'x');
    // Runs the socat limit first so both figures come from the same run.
    PtyLimit(dir, total, "serial receive");
    {
        // The inner scope destroys link before pair, so the link closes its port before the pty
        // pair goes away.
        PtyPair pair(dir);
        auto sink = std::make_shared<CountingSink>();
        sink->expect(total);
        CommonUtils link;
        if (!link.OpenComPort(sink, pair.a, 115200, 'N', 8, 1, 0, EV_RXCHAR, 1, 1)) {
            std::printf("serial receive: cannot open %s\n", pair.a.c_str());
            return;
        }
        const int fd = OpenRaw(pair.b, O_WRONLY);
        const auto t0 = Clock::now();
        // The writer runs on its own thread so this thread can block in waitRx; the end time is
        // taken when the last byte is counted, before the join.
        std::thread writer([&] { WriteAll(fd, chunk, total); });
        const bool all = sink->waitRx(120);
        const auto t1 = Clock::now();
        writer.join();
        Row("serial receive", "CommonUtils, 1 notification/byte", total, Seconds(t0, t1), all);
        close(fd);
    }
}

void SerialSend(const std::string& dir, std::size_t total) {
    std::vector<uint8_t> data(total, 'y');
    {
        PtyPair pair(dir);
        // Reads the far end nonblocking; DrainCount polls before each read, so reads do not spin.
        const int rd = OpenRaw(pair.b, O_RDONLY | O_NONBLOCK);
        const int wr = OpenRaw(pair.a, O_WRONLY);
        const auto t0 = Clock::now();
        std::size_t got = 0;
        // The drain starts before writing so the pty buffer keeps emptying and the writes do not
        // stall.
        std::thread drain([&] { got = DrainCount(rd, total, 60); });
        // A 64 KiB slice of data serves as the repeating chunk for the plain write loop.
        WriteAll(wr, std::vector<char>(data.begin(), data.begin() + 65536), total);
        drain.join();
        Row("serial send", "write() loop (limit)", total, Seconds(t0, Clock::now()), got == total);
        close(rd);
        close(wr);
    }
    {
        PtyPair pair(dir);
        const int rd = OpenRaw(pair.b, O_RDONLY | O_NONBLOCK);
        auto sink = std::make_shared<CountingSink>();
        CommonUtils link;
        if (!link.OpenComPort(sink, pair.a, 115200, 'N', 8, 1, 0, EV_RXCHAR, 1, 1))
            return;
        const auto t0 = Clock::now();
        std::size_t got = 0;
        std::thread drain([&] { got = DrainCount(rd, total, 60); });
        // The whole buffer goes to QueueSend in one call; the run counts as complete only if the
        // link reports every byte sent and the reader received them all.
        link.QueueSend(data.data(), static_cast<int>(data.size()));
        const bool reported = sink->waitTx(total, 60);
        drain.join();
        Row("serial send", "CommonUtils QueueSend", total, Seconds(t0, Clock::now()),
            reported && got == total);
        close(rd);
    }
}

#ifdef PORTWISE_CLI
// True once another process holds the port (the link locks it when it opens it).
bool HeldElsewhere(const std::string& path) {
    // Tries up to 1000 times with 10 ms between, about 10 s, before giving up.
    for (int i = 0; i < 1000; ++i) {
        const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            // A nonblocking exclusive flock fails while another process holds the lock, which is
            // the sign that the listener has opened the port; when it succeeds the lock is dropped
            // at once by close.
            const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
            close(fd);
            if (held)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void CliListen(const std::string& dir, std::size_t total) {
    const std::vector<char> chunk(65536, 'x');
    const double limit = PtyLimit(dir, total, "cli listen");
    {
        PtyPair pair(dir);
        const std::string err = dir + "/listen.err";
        // The CLI's standard output goes to /dev/null and its error output to listen.err, which is
        // parsed afterwards.
        const int pid = Spawn({PORTWISE_CLI, "listen", pair.a, "--settings", "115200,N,8,1, 0",
                               "--count", std::to_string(total)},
                              "/dev/null", err);
        if (!HeldElsewhere(pair.a)) {
            std::printf("cli listen: portwise-cli did not open %s\n", pair.a.c_str());
            End(pid);
            return;
        }
        const int fd = OpenRaw(pair.b, O_WRONLY);
        const auto t0 = Clock::now();
        WriteAll(fd, chunk, total);
        int st = 0;
        // The time includes waiting for the CLI to exit after its --count bytes, not just the
        // writes.
        waitpid(pid, &st, 0);
        const double took = Seconds(t0, Clock::now());
        close(fd);
        // Every byte counted: the program reports RX:n on its last line.
        std::FILE* f = std::fopen(err.c_str(), "r");
        char line[256] = "";
        unsigned long long rx = 0;
        // sscanf only stores into rx when a line matches, so rx ends as the value from the last
        // RX: line, or 0 if none matched.
        while (f && std::fgets(line, sizeof line, f))
            std::sscanf(line, "RX:%llu", &rx);
        if (f)
            std::fclose(f);
        Row("cli listen", "portwise-cli listen > /dev/null", total, took, rx == total);
        // The ratio is the limit's time over the CLI's time; 1.0 s against 2.0 s prints 0.50.
        std::printf("%-16s %-34s %10.2f x the limit\n", "cli listen", "ratio", limit / took);
    }
}
#endif

// Returns a listening IPv4 TCP socket bound to addr and port, or -1 when bind or listen fails.
int Listen(const char* addr, int port) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    // SO_REUSEADDR lets back-to-back runs bind the same port while earlier connections linger.
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, addr, &sa.sin_addr);
    if (bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(s, 8) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// The printer's web server: answers every request with 200 so the link may connect.
class WebServer {
public:
    // Port 80 needs root, which is why the failure message in TcpPaths names it; without a socket
    // no thread is started.
    explicit WebServer(const char* addr) : fd_(Listen(addr, 80)) {
        if (fd_ >= 0)
            thread_ = std::thread([this] { run(); });
    }
    ~WebServer() {
        stop_ = true;
        // Shutting down the listening socket makes the blocked accept fail, so run returns and the
        // join below can finish.
        if (fd_ >= 0)
            shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

private:
    void run() {
        while (!stop_) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0)
                return;
            char buf[4096];
            (void)!recv(c, buf, sizeof buf, 0);
            const char answer[] =
                "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!send(c, answer, sizeof answer - 1, MSG_NOSIGNAL);
            close(c);
        }
    }
    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void TcpPaths(std::size_t total) {
    // An address in the loopback range, used for both the web server on 80 and the print port on
    // 9100.
    const char* addr = "127.0.61.1";
    WebServer web(addr);
    const int listener = Listen(addr, 9100);
    if (!web.ok() || listener < 0) {
        std::printf("tcp: cannot listen on %s (run as root in the sandbox)\n", addr);
        return;
    }
    const std::vector<char> chunk(65536, 'z');
    // Receive, socat as the limit: it reads the flood to /dev/null and ends at EOF.
    {
        // socat connects to the listener, so the accept below takes its connection.
        const int pid = Spawn({"socat", "-u", std::string("TCP:") + addr + ":9100", "/dev/null"});
        const int c = accept(listener, nullptr, nullptr);
        const auto t0 = Clock::now();
        WriteAll(c, chunk, total);
        // Half-closing the write side gives socat its end of file, so it exits and waitpid
        // returns.
        shutdown(c, SHUT_WR);
        int st;
        waitpid(pid, &st, 0);
        Row("tcp receive", "socat -> /dev/null (limit)", total, Seconds(t0, Clock::now()), true);
        close(c);
    }
    {
        auto sink = std::make_shared<CountingSink>();
        sink->expect(total);
        CommonUtils link;
        if (!link.OpenNetPort(sink, addr, 9100)) {
            std::printf("tcp receive: open failed\n");
        } else {
            const int c = accept(listener, nullptr, nullptr);
            const auto t0 = Clock::now();
            // The flood runs on a thread while this thread waits for the sink to count every byte,
            // as in SerialReceive.
            std::thread writer([&] { WriteAll(c, chunk, total); });
            const bool all = sink->waitRx(120);
            const auto t1 = Clock::now();
            writer.join();
            Row("tcp receive", "CommonUtils, 1 notification/byte", total, Seconds(t0, t1), all);
            link.ClosePort();
            close(c);
        }
    }
    // Send: 10 MB through QueueSend (one send call) against socat sending the same.
    const std::size_t sendTotal = 10 * 1000 * 1000;
    std::vector<uint8_t> data(sendTotal, 's');
    {
        // socat sends from a file, so the 10 MB is written to disk first; the time starts before
        // socat is spawned and ends once the drain and its exit are done.
        const std::string file = "/tmp/portwise-bench-send.bin";
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
        const auto t0 = Clock::now();
        const int pid =
            Spawn({"socat", "-u", "FILE:" + file, std::string("TCP:") + addr + ":9100"});
        const int c = accept(listener, nullptr, nullptr);
        const std::size_t got = DrainCount(c, sendTotal, 60);
        int st;
        waitpid(pid, &st, 0);
        Row("tcp send", "socat FILE -> TCP (limit)", sendTotal, Seconds(t0, Clock::now()),
            got == sendTotal);
        close(c);
        std::remove(file.c_str());
    }
    {
        auto sink = std::make_shared<CountingSink>();
        CommonUtils link;
        if (link.OpenNetPort(sink, addr, 9100)) {
            const int c = accept(listener, nullptr, nullptr);
            const auto t0 = Clock::now();
            std::size_t got = 0;
            std::thread drain([&] { got = DrainCount(c, sendTotal, 60); });
            link.QueueSend(data.data(), static_cast<int>(data.size()));
            // Completion needs both the link's sent-byte reports reaching sendTotal and the drain
            // having read all of them.
            const bool reported = sink->waitTx(sendTotal, 60);
            drain.join();
            Row("tcp send", "CommonUtils QueueSend", sendTotal, Seconds(t0, Clock::now()),
                reported && got == sendTotal);
            link.ClosePort();
            close(c);
        }
    }
    close(listener);
}

} // namespace

int main(int argc, char** argv) {
    // Writes to a closed pty or socket then return an error that WriteAll stops on, instead of
    // ending the process.
    signal(SIGPIPE, SIG_IGN);
    // The size argument is in decimal megabytes, 64 by default; 8 gives 8,000,000 bytes.
    const std::size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
    const std::size_t total = mb * 1000 * 1000;
    char tmpl[] = "/tmp/portwise-bench-XXXXXX";
    // mkdtemp replaces the XXXXXX in place and returns the new directory, which holds the pty
    // links and the CLI's error file.
    const std::string dir = mkdtemp(tmpl);
    std::printf("%-16s %-34s %15s  %10s\n", "path", "who", "rate", "time");
    SerialReceive(dir, total);
    // Serial send is fixed at 10 MB whatever size was asked for, unlike the receive paths.
    SerialSend(dir, 10 * 1000 * 1000);
    TcpPaths(total);
#ifdef PORTWISE_CLI
    CliListen(dir, total);
#endif
    std::filesystem::remove_all(dir);
    return 0;
}
