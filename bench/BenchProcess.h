#pragma once
// Helper processes of the benchmarks (socat, the programs under measure): started without a
// shell, ended by their PID.

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Starts argv with stdin on /dev/null and stdout and stderr to the files named (created or
// truncated), with env ("NAME=value") added to its environment. Returns the PID, or -1.
inline int Spawn(const std::vector<std::string>& argv, const std::string& outPath = "/dev/null",
                 const std::string& errPath = "/dev/null",
                 const std::vector<std::string>& env = {}) {
    const int pid = fork();
    if (pid == 0) {
        for (const auto& e : env)
            putenv(const_cast<char*>(e.c_str()));
        const int devnull = open("/dev/null", O_RDWR);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(devnull, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> a;
        for (const auto& s : argv)
            a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        execvp(a[0], a.data());
        _exit(127);
    }
    return pid;
}

// Ends a process Spawn started and reaps it.
inline void End(int pid) {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int st;
        waitpid(pid, &st, 0);
    }
}
