/*
 * Starts children with fork and execvp, tracks them by PID and polls for their end. ChildProcess
 * keeps one long-lived child and reaps it through running(). RunCommand runs one command to its
 * end, with stdin, stdout and stderr as files in a temp folder. WaitUntil is the 5 ms polling loop
 * that both of them use.
 */
#include "Process.h"
#include "TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// The pointers point into args, so args must stay alive and unchanged until execvp; the trailing
// null ends the vector as execvp requires.
std::vector<char*> CArgv(std::vector<std::string>& args) {
    std::vector<char*> v;
    for (auto& a : args)
        v.push_back(a.data());
    v.push_back(nullptr);
    return v;
}
} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& stdoutPath,
                           const std::string& stderrPath) {
    std::vector<std::string> args = argv;
    auto cargv = CArgv(args);
    pid_ = fork();
    // In the child, the requested streams are redirected, stdin comes from /dev/null, and then the
    // program is executed; 127 is the exit status when exec fails.
    if (pid_ == 0) {
        if (!stdoutPath.empty()) {
            int fd = open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
                dup2(fd, 1);
        }
        if (!stderrPath.empty()) {
            int fd = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
                dup2(fd, 2);
        }
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            dup2(devnull, 0);
        execvp(cargv[0], cargv.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !reaped_) {
        terminate();
        // wait returns -1 if the child still runs 2 s after SIGTERM; then SIGKILL and a blocking
        // reap follow, so no zombie is left.
        if (wait(2000) == -1 && !reaped_) {
            kill(pid_, SIGKILL);
            int st = 0;
            waitpid(pid_, &st, 0);
            reaped_ = true;
        }
    }
}

bool ChildProcess::running() {
    if (pid_ <= 0 || reaped_)
        return false;
    int st = 0;
    // WNOHANG returns at once. Only a result equal to pid_ marks the child ended and records its
    // status: exit 3 gives 3, and death by SIGTERM gives 128 + 15 = 143.
    pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        reaped_ = true;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return false;
    }
    return true;
}

int ChildProcess::wait(int timeoutMs) {
    WaitUntil(timeoutMs, [this] { return !running(); });
    return reaped_ ? status_ : -1;
}

void ChildProcess::terminate() {
    if (pid_ > 0 && !reaped_)
        kill(pid_, SIGTERM);
}

CommandResult RunCommand(const std::vector<std::string>& argv, int timeoutMs,
                         const std::string& stdinBytes) {
    TempDir dir;
    const std::string in = dir.file("in"), out = dir.file("out"), err = dir.file("err");
    WriteFileBytes(in, stdinBytes);
    std::vector<std::string> args = argv;
    auto cargv = CArgv(args);
    pid_t pid = fork();
    if (pid == 0) {
        int fi = open(in.c_str(), O_RDONLY);
        int fo = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int fe = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fi, 0);
        dup2(fo, 1);
        dup2(fe, 2);
        execvp(cargv[0], cargv.data());
        _exit(127);
    }
    CommandResult r;
    int st = 0;
    // Polls the child without blocking until it has been reaped or the time-out passes.
    bool done = WaitUntil(timeoutMs, [&] { return waitpid(pid, &st, WNOHANG) == pid; });
    if (!done) {
        // On time-out the child is killed and reaped, and its output so far is still read back
        // below.
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
        r.exitCode = -1;
    } else {
        r.exitCode = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    r.out = ReadFileBytes(out);
    r.err = ReadFileBytes(err);
    return r;
}

bool WaitUntil(int timeoutMs, const std::function<bool()>& condition) {
    // The condition is checked before the deadline, so it runs at least once even with a time-out
    // of zero.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
