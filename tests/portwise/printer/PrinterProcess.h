#pragma once
// portwise-printer as a process for the tests, with the real portwise-cli as its host.

#include "Process.h"
#include "TempDir.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

constexpr int kDeadlineMs = 20000; // generous: the machine is loaded

inline CommandResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), PORTWISE_CLI);
    return RunCommand(args, 60000);
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A running portwise-printer with its output folder and its stdout, ended by its PID.
class Printer {
public:
    // runner: what to start the printer through (setpriv to run it as another user). The
    // receipts go to a fresh folder unless args give --out.
    explicit Printer(std::vector<std::string> args, std::vector<std::string> runner = {}) {
        ::chmod(dir_.path().c_str(), 0777); // an unprivileged printer writes here too
        const auto out = std::find(args.begin(), args.end(), "--out");
        if (out == args.end() || out + 1 == args.end())
            args.insert(args.end(), {"--out", out_});
        else
            out_ = *(out + 1);
        args.insert(args.begin(), PORTWISE_PRINTER);
        args.insert(args.begin(), runner.begin(), runner.end());
        proc_ = std::make_unique<ChildProcess>(args, dir_.file("stdout"), dir_.file("stderr"));
    }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    const std::string& out() const { return out_; }
    std::string stdoutText() const { return ReadFileBytes(dir_.file("stdout")); }
    std::string stderrText() const { return ReadFileBytes(dir_.file("stderr")); }

    bool ready() {
        return WaitUntil(kDeadlineMs, [&] {
            const auto lines = Lines(stdoutText());
            return std::find(lines.begin(), lines.end(), "ready") != lines.end();
        });
    }
    // The value of a start-up line "key value".
    std::string value(const std::string& key) const {
        for (const auto& line : Lines(stdoutText()))
            if (line.rfind(key + " ", 0) == 0)
                return line.substr(key.size() + 1);
        return {};
    }
    // The lines "receipt N ...", waiting until there are at least n.
    std::vector<std::string> receipts(std::size_t n) const {
        std::vector<std::string> found;
        WaitUntil(kDeadlineMs, [&] {
            found.clear();
            for (const auto& line : Lines(stdoutText()))
                if (line.rfind("receipt ", 0) == 0)
                    found.push_back(line);
            return found.size() >= n;
        });
        return found;
    }
    bool waitForLine(const std::string& line) const {
        return WaitUntil(kDeadlineMs, [&] {
            const auto lines = Lines(stdoutText());
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        });
    }
    int pid() const { return proc_->pid(); }
    bool running() { return proc_->running(); }
    int stop() {
        proc_->terminate();
        return proc_->wait(kDeadlineMs);
    }

private:
    TempDir dir_;
    std::string out_ = dir_.file("out");
    std::unique_ptr<ChildProcess> proc_;
};

// The file a job line names after its arrow.
inline std::string PathOf(const std::string& jobLine) {
    const auto arrow = jobLine.find(" -> ");
    if (arrow == std::string::npos)
        return {};
    std::string path = jobLine.substr(arrow + 4);
    return path.substr(0, path.find(' '));
}

inline std::string Stem(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}
