/*
 * Runs one program from an argument vector, captures its standard output and error through one
 * pipe, and bounds the wait. RunSetupProcess makes a close-on-exec pipe, spawns the child with the
 * pipe's write end on descriptors 1 and 2, then alternates between reading the pipe and checking
 * the child until the child is reaped or the deadline passes. The Child guard owns the process id
 * from the spawn on and ends and reaps it on any way out of the function.
 */
#include "SetupProcess.h"

#include "UniqueFd.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Pairs init with destroy, so every return after the declaration releases the file actions.
struct SpawnActions {
    posix_spawn_file_actions_t a;
    SpawnActions() { posix_spawn_file_actions_init(&a); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&a); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
};

// The exit code for a normal exit, else 128 plus the signal: exit 3 gives 3, SIGTERM (15) gives
// 143.
int StatusOf(int st) {
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// Reaps the child on every path, ending it first when it still runs.
class Child {
public:
    explicit Child(pid_t pid) : pid_(pid) {}
    ~Child() {
        if (!reaped_)
            end();
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool poll(int* status) {
        int st = 0;
        if (::waitpid(pid_, &st, WNOHANG) != pid_)
            return false;
        reaped_ = true;
        *status = StatusOf(st);
        return true;
    }
    // SIGTERM first, then a check every 10 ms for 200 rounds, about 2 s; only after that SIGKILL
    // and a blocking waitpid, after which the child is surely reaped.
    void end() {
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            int st = 0;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                reaped_ = true;
                return;
            }
            ::usleep(10000);
        }
        ::kill(pid_, SIGKILL);
        int st = 0;
        ::waitpid(pid_, &st, 0);
        reaped_ = true;
    }

private:
    pid_t pid_;
    bool reaped_ = false;
};

} // namespace

SetupRun RunSetupProcess(const QString& program, const QStringList& args,
                         std::chrono::milliseconds timeout) {
    SetupRun run;
    int fds[2];
    // O_CLOEXEC keeps both ends out of any program exec'd from this process; the dup2 onto 1 and 2
    // gives the child copies without that flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        run.startError = errno;
        return run;
    }
    UniqueFd readEnd(fds[0]), writeEnd(fds[1]);

    SpawnActions actions;
    posix_spawn_file_actions_addopen(&actions.a, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions.a, writeEnd.get(), 1);
    posix_spawn_file_actions_adddup2(&actions.a, writeEnd.get(), 2);

    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    // posix_spawnp reports a failed exec (missing program, no permission, ...) as its result.
    const int err = posix_spawnp(&pid, argv[0], &actions.a, nullptr, argv.data(), environ);
    // The parent's copy of the write end must be closed, or read would never see end of file even
    // after the child has closed its own.
    writeEnd.reset();
    if (err != 0) {
        run.startError = err;
        return run;
    }
    run.started = true;
    Child child(pid);

    QByteArray output;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool open = true;
    while (true) {
        int status = 0;
        // Once end of file was seen, only reaping remains; the else branch below then sleeps at
        // most 20 ms between checks.
        if (!open && child.poll(&status)) {
            run.finished = true;
            run.exitStatus = status;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            // A child that ended at the last moment still counts as finished with its status;
            // otherwise it is ended and finished stays false.
            if (child.poll(&status)) {
                run.finished = true;
                run.exitStatus = status;
            } else {
                child.end();
            }
            break;
        }
        if (open) {
            pollfd p{readEnd.get(), POLLIN, 0};
            const int slice = static_cast<int>(std::min<long long>(left.count(), 50));
            if (::poll(&p, 1, slice) > 0) {
                char buf[4096];
                const ssize_t n = ::read(readEnd.get(), buf, sizeof buf);
                // Beyond 64 KiB the data is still read but dropped, so a talkative child never
                // blocks on a full pipe; what is kept can pass the mark by up to one 4096-byte
                // buffer.
                if (n > 0 && output.size() < 64 * 1024)
                    output.append(buf, static_cast<int>(n));
                else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                    open = false;
            }
            // A child that left the pipe to a grandchild must still be noticed.
            if (open && child.poll(&status)) {
                run.finished = true;
                run.exitStatus = status;
                break;
            }
        } else {
            ::usleep(static_cast<useconds_t>(std::min<long long>(left.count(), 20) * 1000));
        }
    }
    if (open && run.finished) {
        // What the program wrote just before it ended is still in the pipe.
        ::fcntl(readEnd.get(), F_SETFL, O_NONBLOCK);
        char buf[4096];
        ssize_t n;
        while ((n = ::read(readEnd.get(), buf, sizeof buf)) > 0 && output.size() < 64 * 1024)
            output.append(buf, static_cast<int>(n));
    }
    run.output = QString::fromLocal8Bit(output).trimmed();
    return run;
}
