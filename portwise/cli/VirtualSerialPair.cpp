/*
 * Runs socat in a child process to make two linked pseudo-terminals, whose names are symlinks in a
 * fresh temporary folder. Start creates the folder, forks socat and polls until both links exist.
 * The destructor signals and reaps the child and deletes the folder, so whatever Start set up is
 * undone when the object goes.
 */
#include "VirtualSerialPair.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

VirtualSerialPair::~VirtualSerialPair() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

bool VirtualSerialPair::Start(std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the XXXXXX suffix with a unique name. TMPDIR is used only when it is set
    // and not empty.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/portwise-demo-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        error = "mkdtemp failed";
        return false;
    }
    dir_ = buf.data();
    a_ = dir_ + "/ttyA";
    b_ = dir_ + "/ttyB";
    const std::string left = "pty,raw,echo=0,link=" + a_;
    const std::string right = "pty,raw,echo=0,link=" + b_;
    pid_ = fork();
    // In the child, standard input, output and error point at /dev/null so socat prints nothing
    // into the demo. Status 127 is what is left when socat cannot be executed.
    if (pid_ == 0) {
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execlp("socat", "socat", left.c_str(), right.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid_ < 0) {
        error = "fork failed";
        return false;
    }
    struct stat st {};
    // 500 polls of 10 ms each make up the 5 s wait stated in the header.
    for (int i = 0; i < 500; ++i) {
        if (stat(a_.c_str(), &st) == 0 && stat(b_.c_str(), &st) == 0)
            return true;
        int status = 0;
        // A child that has already exited is reaped here. Setting pid_ to -1 keeps the destructor
        // from signalling that PID again.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error = "socat could not be started (is it installed?)";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error = "socat made no ports";
    return false;
}
