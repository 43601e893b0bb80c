#pragma once
// setwell-printer-app as a test's server: on a free loopback port, its state, spool and
// domain socket in a mount namespace of its own (tmpfs over /run, /var/lib and /var/spool, so
// the machine's folders and other tests' servers are never touched), ended by its PID. And
// portwise-printer as its printer, whose receipts the tests read from its log.

#include "PrivateCupsd.h"
#include "Process.h"
#include "TempDir.h"

#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

constexpr int kAppDeadlineMs = 60000;

inline bool CanConnect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

class PrinterAppServer {
public:
    // port: a given one (the application's usual port, where Setwell looks for it), else a
    // free one.
    explicit PrinterAppServer(const std::vector<std::string>& options = {}, int port = 0)
        : port_(port ? port : PrivateCupsd::FreeLoopbackPort()) {
        std::vector<std::string> argv = {
            "unshare",
            "-m",
            "--propagation",
            "private",
            "--",
            "sh",
            "-c",
            "mount -t tmpfs none /run && mount -t tmpfs none /var/lib && "
            "mount -t tmpfs none /var/spool && exec \"$0\" \"$@\"",
            SETWELL_PRINTER_APP,
            "server",
            "-o",
            "server-port=" + std::to_string(port_),
            "-o",
            "log-level=debug",
            "-o",
            "log-file=" + dir_.file("app.log")};
        for (const std::string& o : options) {
            argv.push_back("-o");
            argv.push_back(o);
        }
        proc_ = std::make_unique<ChildProcess>(argv, dir_.file("out"), dir_.file("err"));
        ok_ = WaitUntil(kAppDeadlineMs, [&] { return CanConnect(port_); });
    }
    bool ok() const { return ok_; }
    int pid() const { return proc_->pid(); }
    int port() const { return port_; }
    std::string systemUri() const {
        return "ipp://localhost:" + std::to_string(port_) + "/ipp/system";
    }
    std::string printerUri(const std::string& name) const {
        return "ipp://localhost:" + std::to_string(port_) + "/ipp/print/" + name;
    }
    std::string log() const { return ReadFileBytes(dir_.file("app.log")); }
    std::string file(const std::string& name) const { return dir_.file(name); }

    // The program's own sub-command, pointed at this server.
    CommandResult run(std::vector<std::string> args) const {
        args.insert(args.begin(), SETWELL_PRINTER_APP);
        args.push_back("-u");
        args.push_back(systemUri());
        return RunCommand(args, kAppDeadlineMs);
    }
    bool add(const std::string& name, const std::string& driver, const std::string& device) const {
        return run({"add", "-d", name, "-m", driver, "-v", device}).exitCode == 0;
    }

private:
    TempDir dir_;
    int port_;
    std::unique_ptr<ChildProcess> proc_;
    bool ok_ = false;
};

// cupsd takes a driverless queue (lpadmin -m everywhere) at once and writes its PPD from the
// printer's attributes a moment later; a job sent before that goes out unconverted.
inline bool DriverlessQueueReady(const PrivateCupsd& cupsd, const std::string& queue) {
    return WaitUntil(kAppDeadlineMs, [&] {
        return access((cupsd.root() + "/etc/ppd/" + queue + ".ppd").c_str(), R_OK) == 0;
    });
}

// portwise-printer on a loopback print port. The application asks it for its status on
// connections of their own, which it logs as receipts without paper: paperReceipts() counts
// only the receipts that printed.
class ReceiptPrinter {
public:
    // address: a loopback address to serve the print port on; empty: a pty pair it makes, as a
    // printer on a serial line (or standing in for a parallel or usblp node) is met.
    explicit ReceiptPrinter(const std::string& address, const std::vector<std::string>& extra = {},
                            const std::string& paper = "80")
        : address_(address) {
        std::vector<std::string> argv = {
            PORTWISE_PRINTER, "--web-port", "0",     "--paper",       paper,
            "--flush-after",  "0",          "--out", dir_.file("out")};
        if (address.empty()) {
            argv.insert(argv.end(), {"--pty", "--link", dir_.file("link")});
        } else {
            argv.insert(argv.end(), {"--tcp", address});
        }
        argv.insert(argv.end(), extra.begin(), extra.end());
        proc_ = std::make_unique<ChildProcess>(argv, dir_.file("log"), dir_.file("err"));
    }
    bool ready() const {
        return WaitUntil(kAppDeadlineMs,
                         [&] { return log().find("\nready\n") != std::string::npos; });
    }
    std::string uri() const { return "socket://" + address_ + ":9100"; }
    // The pty's device node (/dev/pts/N) of a printer on a pty.
    std::string ptyPath() const {
        std::error_code ec;
        return std::filesystem::read_symlink(dir_.file("link"), ec).string();
    }
    std::string log() const { return "\n" + ReadFileBytes(dir_.file("log")); }
    void signal(int sig) const { kill(proc_->pid(), sig); }
    void stop() { proc_.reset(); }

    // The .png paths of the receipts that put something on paper, in order.
    std::vector<std::string> paperReceipts() const {
        std::vector<std::string> found;
        const std::string text = log();
        for (std::size_t at = 0; (at = text.find("\nreceipt ", at)) != std::string::npos; ++at) {
            const std::size_t end = text.find('\n', at + 1);
            const std::string line = text.substr(at + 1, end - at - 1);
            const auto arrow = line.find(" -> ");
            if (arrow != std::string::npos && line.size() > 4 &&
                line.compare(line.size() - 4, 4, ".png") == 0)
                found.push_back(line.substr(arrow + 4));
        }
        return found;
    }
    // Waits for the nth paper receipt (1, 2, ...); its path, or "" on time-out.
    std::string receipt(std::size_t n) const {
        std::string path;
        WaitUntil(kAppDeadlineMs, [&] {
            const auto r = paperReceipts();
            if (r.size() >= n)
                path = r[n - 1];
            return !path.empty();
        });
        return path;
    }
    static std::string bytesOf(const std::string& png) {
        return ReadFileBytes(png.substr(0, png.size() - 3) + "bin");
    }
    static std::string textOf(const std::string& png) {
        return ReadFileBytes(png.substr(0, png.size() - 3) + "txt");
    }

private:
    TempDir dir_;
    std::string address_;
    std::unique_ptr<ChildProcess> proc_;
};
