#include "FilterChain.h"

#include "FilterRun.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The running stages, for the SIGTERM handler (a fixed array: nothing allocates in a handler).
constexpr std::size_t kMaxStages = 8;
volatile pid_t running[kMaxStages] = {};
volatile std::sig_atomic_t cancelled = 0;

extern "C" void PassTermOn(int) {
    cancelled = 1;
    for (const volatile pid_t& pid : running)
        if (pid > 0)
            kill(pid, SIGTERM);
}

// Closes what it holds when it goes: a pipe end this process no longer needs.
class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : fd_(fd) {}
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() { Reset(); }
    void Reset(int fd = -1) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = fd;
    }
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

pid_t Start(const FilterStage& stage, int input, int output, const sigset_t& mask) {
    std::vector<char*> argv;
    for (const std::string& a : stage.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The child: standard signals back as cupsd gives them, then its two ends in place.
    signal(SIGTERM, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    if ((input != STDIN_FILENO && dup2(input, STDIN_FILENO) < 0) ||
        (output != STDOUT_FILENO && dup2(output, STDOUT_FILENO) < 0))
        _exit(127);
    execv(stage.program.c_str(), argv.data());
    _exit(127);
}

} // namespace

std::string CupsFilterFolder() {
    const char* serverBin = std::getenv("CUPS_SERVERBIN");
    return std::string(serverBin && *serverBin ? serverBin : "/usr/lib/cups") + "/filter/";
}

int RunFilterChain(const std::vector<FilterStage>& stages) {
    if (stages.empty() || stages.size() > kMaxStages) {
        Report("ERROR", "The conversion has no usable list of programs.");
        return 1;
    }
    struct sigaction term {};
    term.sa_handler = PassTermOn;
    sigemptyset(&term.sa_mask);
    sigaction(SIGTERM, &term, nullptr);
    // SIGTERM waits until every stage is recorded, so none started is missed.
    sigset_t block, previous;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    sigprocmask(SIG_BLOCK, &block, &previous);

    std::vector<pid_t> pids;
    int status = 0;
    OwnedFd input; // the read end the next stage takes
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const bool last = i + 1 == stages.size();
        int ends[2] = {-1, -1};
        if (!last && pipe2(ends, O_CLOEXEC) < 0) {
            Report("ERROR",
                   std::string("Cannot connect the conversion programs: ") + std::strerror(errno));
            status = 1;
            break;
        }
        OwnedFd readEnd(ends[0]), writeEnd(ends[1]);
        const int in = i == 0 ? STDIN_FILENO : input.Get();
        const int out = last ? STDOUT_FILENO : writeEnd.Get();
        const pid_t pid = Start(stages[i], in, out, previous);
        if (pid < 0) {
            Report("ERROR", "Cannot start " + stages[i].program + ": " + std::strerror(errno));
            status = 1;
            break;
        }
        running[i] = pid;
        pids.push_back(pid);
        input.Reset(readEnd.Release());
    }
    input.Reset();
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (status != 0)
        PassTermOn(SIGTERM);

    for (std::size_t i = 0; i < pids.size(); ++i) {
        int wstatus = 0;
        while (waitpid(pids[i], &wstatus, 0) < 0 && errno == EINTR) {
        }
        running[i] = 0;
        if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 127) {
            Report("ERROR", "Cannot run " + stages[i].program + ".");
            status = 1;
        } else if (WIFSIGNALED(wstatus)) {
            // Ended by the cancel is the cancel, not a fault; a broken pipe follows a later
            // stage's own failure, which that stage has reported.
            const int sig = WTERMSIG(wstatus);
            if (sig == SIGTERM && cancelled)
                continue;
            if (sig != SIGPIPE)
                Report("ERROR",
                       stages[i].program + " ended with signal " + std::to_string(sig) + ".");
            status = 1;
        } else if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != 0) {
            status = 1;
        }
    }
    return status;
}
