#pragma once
// The printer's state as a queue shows it, for tests through a private cupsd: portwise-printer
// with its sensors in the test's hands (on a loopback print port or on a pty for CUPS' serial
// backend), a printer that never answers, and what lp and lpstat say of jobs and the queue.

#include "CupsFixture.h"
#include "DriverTestKit.h"
#include "TcpPeer.h"
#include "VirtualPrinter.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <thread>

constexpr int kStateMs = 30000; // a state cupsd reports, on a loaded machine

// portwise-printer on a loopback print port (or, with an empty address, on a pty of its own, a
// serial printer) with its sensors in the test's hands, reading no faster than pace baud (0: at
// once).
class SensorPrinter {
public:
    SensorPrinter(const std::string& address, bool paperEnd, int pace = 0) : address_(address) {
        std::vector<std::string> argv = {PORTWISE_PRINTER, "--flush-after", "0",
                                         "--no-render",    "--out",         dir_.file("out")};
        if (address.empty())
            argv.insert(argv.end(), {"--pty", "--link", dir_.file("printer")});
        else
            argv.insert(argv.end(), {"--tcp", address, "--web-port", "0"});
        if (paperEnd)
            argv.push_back("--paper-end");
        if (pace > 0) {
            argv.push_back("--pace");
            argv.push_back(std::to_string(pace));
        }
        proc_ = std::make_unique<ChildProcess>(argv, dir_.file("log"), dir_.file("err"));
    }
    bool ready() const {
        return WaitUntil(kDeadlineMs, [&] { return Has(log(), "ready\n"); });
    }
    std::string uri() const { return "socket://" + address_ + ":9100/?snmp=false"; }
    // The pty's own path ("pty /dev/pts/N" in its first lines), which CUPS' serial backend opens.
    std::string ptyPath() const {
        const std::string text = log();
        const auto at = text.find("pty ");
        return at == std::string::npos ? "" : text.substr(at + 4, text.find('\n', at) - at - 4);
    }
    void togglePaper() const { kill(proc_->pid(), SIGUSR1); }
    void toggleCover() const { kill(proc_->pid(), SIGUSR2); }
    void toggleNearEnd() const { kill(proc_->pid(), SIGRTMIN); }
    std::string log() const { return ReadFileBytes(dir_.file("log")); }
    // Every byte the printer has taken off the line in finished jobs, in order.
    std::string allBytes() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.file("out").c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n.size() > 4 && n.compare(n.size() - 4, 4, ".bin") == 0)
                    names.push_back(n);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        std::string all;
        for (const auto& n : names)
            all += ReadFileBytes(dir_.file("out") + "/" + n);
        return all;
    }
    // The text of every receipt printed so far, in order.
    std::string allText() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir_.file("out").c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0)
                    names.push_back(n);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        std::string all;
        for (const auto& n : names)
            all += ReadFileBytes(dir_.file("out") + "/" + n);
        return all;
    }

private:
    TempDir dir_;
    std::string address_;
    std::unique_ptr<ChildProcess> proc_;
};

// Installs the 80 mm series on the port (more: setwell-cli's other options, e.g. --serial).
inline std::string Install(const std::string& uri, const std::vector<std::string>& more = {}) {
    std::vector<std::string> argv = {SETWELL_CLI, "install", "--series", "80", "--port", uri};
    argv.insert(argv.end(), more.begin(), more.end());
    const CommandResult r = RunCommand(argv, 120000);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return "80mm_Series_Printer";
}

// Submits a file (from a desktop in the language of lang, when given); the job's id.
inline std::string Submit(const std::string& queue, const std::string& file,
                          const std::vector<std::string>& options = {},
                          const std::string& lang = "") {
    std::vector<std::string> argv = {"env", "LANG=" + (lang.empty() ? "C" : lang), "lp", "-d",
                                     queue};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(file);
    const CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // "request id is Q-7 (1 file(s))", or in the desktop's language.
    const auto at = r.out.find(queue + "-");
    if (at == std::string::npos)
        return "";
    auto end = at + queue.size() + 1;
    while (end < r.out.size() && std::isdigit(static_cast<unsigned char>(r.out[end])))
        ++end;
    return r.out.substr(at, end - at);
}

inline bool Listed(const std::string& which, const std::string& queue, const std::string& id) {
    return Has(RunCommand({"lpstat", "-W", which, "-o", queue}).out, id + " ");
}
inline bool Completed(const std::string& queue, const std::string& id) {
    return Listed("completed", queue, id);
}
inline bool Pending(const std::string& queue, const std::string& id) {
    return Listed("not-completed", queue, id);
}

// What lpstat says of the queue: its state, message and "Alerts:" (printer-state-reasons).
inline std::string PrinterState(const std::string& queue) {
    return RunCommand({"lpstat", "-l", "-p", queue}).out;
}
inline std::string Alerts(const std::string& queue) {
    const std::string state = PrinterState(queue);
    const auto at = state.find("Alerts:");
    return at == std::string::npos ? "" : state.substr(at, state.find('\n', at) - at);
}

// The id's number: "Q-7" is 7.
inline int JobNumber(const std::string& id) {
    return std::atoi(id.substr(id.rfind('-') + 1).c_str());
}

// The printer-state-reason the driver leaves for a print it could not confirm.
inline const char* StatusMark() {
    return "com.setwell.print-unconfirmed-report";
}

// A plain TCP sink on the print port: it takes every byte and says nothing, as a printer on a
// one-way link or without status does.
class SilentPrinter {
public:
    explicit SilentPrinter(const std::string& address)
        : address_(address), sink_(address, 9100), reader_([this] { Read(); }) {}
    ~SilentPrinter() {
        stop_ = true;
        reader_.join();
    }
    bool ok() const { return sink_.ok(); }
    std::string uri() const { return "socket://" + address_ + ":9100/?snmp=false"; }
    std::string taken() const {
        std::lock_guard lock(mutex_);
        return taken_;
    }

private:
    // One connection after the other (a job each), until the test ends.
    void Read() {
        while (!stop_) {
            if (!sink_.accept(200))
                continue;
            while (!stop_) {
                const std::string got = sink_.read(65536, 200);
                std::lock_guard lock(mutex_);
                taken_ += got;
                if (got.empty() && sink_.seesEof(0))
                    break;
            }
            sink_.closeConnection();
        }
    }
    std::string address_;
    TcpPeer sink_;
    mutable std::mutex mutex_;
    std::string taken_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// A receipt of numbered lines, each to be found exactly once on the paper.
inline std::string NumberedText(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += "Line " + std::to_string(i) + " of the receipt, item and price 1,00\n";
    return text;
}

// Rows of picture (GS v 0 bands) in the driver's bytes as the printer parses them, with the
// status questions between commands.
inline int PictureRows(const std::string& bytes, std::string* fault) {
    auto u8 = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
    int rows = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::string head = bytes.substr(at, 2);
        std::size_t size = 0;
        if (head == "\x1b@" || head == "\x1c.")
            size = 2;
        else if (head == "\x1bJ" || head == "\x1bt" || head == "\x1dr" || head == "\x10\x04")
            size = 3;
        else if (head == "\x1dL" || head == "\x1dV")
            size = 4;
        else if (head == "\x1dv" && at + 8 <= bytes.size()) {
            const int width = u8(at + 4) | u8(at + 5) << 8, height = u8(at + 6) | u8(at + 7) << 8;
            rows += height;
            size = 8 + static_cast<std::size_t>(width) * height;
        } else {
            *fault = "unknown bytes at " + std::to_string(at);
            return rows;
        }
        at += size;
    }
    return rows;
}

inline int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++n;
    return n;
}
