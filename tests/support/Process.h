#pragma once
// A child process started with an argument vector (no shell), ended by its PID.

#include <functional>
#include <string>
#include <vector>

class ChildProcess {
public:
    // Starts argv[0] (searched in PATH). stdoutPath/stderrPath: files to write to ("" = inherit).
    explicit ChildProcess(const std::vector<std::string>& argv, const std::string& stdoutPath = "",
                          const std::string& stderrPath = "");
    ~ChildProcess(); // SIGTERM, then SIGKILL after 2 s, and reap
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int pid() const { return pid_; }
    bool running();
    // Waits up to timeoutMs for the exit; returns the exit status (or -1 when still running).
    int wait(int timeoutMs);
    void terminate();

private:
    int pid_ = -1;
    int status_ = -1;
    bool reaped_ = false;
};

// Runs a command to its end (bounded) and returns exit code with its output.
struct CommandResult {
    int exitCode = -1; // -1: did not end in time (then it was killed)
    std::string out;
    std::string err;
};
CommandResult RunCommand(const std::vector<std::string>& argv, int timeoutMs = 30000,
                         const std::string& stdinBytes = "");

// Polls a condition every 5 ms until it is true or the deadline passes.
bool WaitUntil(int timeoutMs, const std::function<bool()>& condition);
