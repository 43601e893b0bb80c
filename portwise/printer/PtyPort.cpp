#include "PtyPort.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kMaxPrinters = 64;

std::string ErrnoText() {
    return std::strerror(errno);
}

// Whether any process holds a flock on the file dev/ino, from /proc/locks ("N: FLOCK ADVISORY
// WRITE PID MAJ:MIN:INODE 0 EOF"). Reading it takes no lock, so a host opening the port at this
// moment never finds its own lock refused.
bool FlockHeld(dev_t dev, ino_t ino, bool& known) {
    std::ifstream in("/proc/locks");
    known = static_cast<bool>(in);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("FLOCK") == std::string::npos)
            continue;
        std::istringstream words(line);
        std::string w;
        while (words >> w) {
            unsigned maj = 0, min = 0;
            unsigned long long inode = 0;
            if (std::sscanf(w.c_str(), "%x:%x:%llu", &maj, &min, &inode) == 3 &&
                std::count(w.begin(), w.end(), ':') == 2) {
                if (maj == major(dev) && min == minor(dev) && inode == ino)
                    return true;
                break;
            }
        }
    }
    return false;
}

// The folder for the stable links: $XDG_RUNTIME_DIR/portwise, else /tmp/portwise-UID (made
// private; an existing one must be this user's own folder).
bool LinkFolder(std::string& dir, std::string& error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool shared = !(runtime && *runtime);
    dir = shared ? "/tmp/portwise-" + std::to_string(getuid()) : std::string(runtime) + "/portwise";
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = ErrnoText();
        return false;
    }
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        error = "not a folder of this user";
        return false;
    }
    return true;
}

} // namespace

PtyPort::~PtyPort() {
    if (!linkPath_.empty()) {
        char target[4096];
        const ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_)
            ::unlink(linkPath_.c_str());
    }
}

bool PtyPort::Open(const std::string& link, std::string& error) {
    master_.reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    char name[256];
    if (!master_ || ::grantpt(master_.get()) != 0 || ::unlockpt(master_.get()) != 0 ||
        ::ptsname_r(master_.get(), name, sizeof name) != 0) {
        error = ErrnoText();
        return false;
    }
    slavePath_ = name;
    slave_.reset(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!slave_) {
        error = ErrnoText();
        return false;
    }
    // Bytes pass unchanged until the host sets the line up its own way.
    termios t{};
    if (::tcgetattr(slave_.get(), &t) == 0) {
        ::cfmakeraw(&t);
        ::cfsetspeed(&t, B9600);
        ::tcsetattr(slave_.get(), TCSANOW, &t);
    }
    const int flags = ::fcntl(master_.get(), F_GETFL);
    ::fcntl(master_.get(), F_SETFL, flags | O_NONBLOCK);
    watch_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (watch_ && ::inotify_add_watch(watch_.get(), name, IN_CLOSE) < 0)
        watch_.reset(); // then only the periodic check clears a stale exclusive mode
    return link.empty() ? AutoLink(error) : MakeLink(link, error);
}

bool PtyPort::MakeLink(const std::string& path, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = "it exists and is not a link";
        return false;
    }
    // Made beside it and renamed over it, so the link is never missing while it moves.
    const std::string temp = path + ".new" + std::to_string(getpid());
    ::unlink(temp.c_str());
    if (::symlink(slavePath_.c_str(), temp.c_str()) != 0 ||
        ::rename(temp.c_str(), path.c_str()) != 0) {
        error = ErrnoText();
        ::unlink(temp.c_str());
        return false;
    }
    linkPath_ = path;
    return true;
}

bool PtyPort::AutoLink(std::string& error) {
    std::string dir;
    if (!LinkFolder(dir, error))
        return false;
    for (int n = 0; n < kMaxPrinters; ++n) {
        const std::string base = dir + "/printer" + std::to_string(n);
        UniqueFd lock(::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
            continue; // another printer runs under this name
        if (!MakeLink(base, error))
            return false;
        lock_ = std::move(lock);
        return true;
    }
    error = "all " + std::to_string(kMaxPrinters) + " printer names in " + dir + " are taken";
    return false;
}

bool PtyPort::ReleaseStaleExclusive() {
    int exclusive = 0;
    if (::ioctl(slave_.get(), TIOCGEXCL, &exclusive) != 0 || !exclusive)
        return true;
    struct stat st {};
    if (::fstat(slave_.get(), &st) != 0)
        return true;
    bool known = false;
    bool held = FlockHeld(st.st_dev, st.st_ino, known);
    if (!known) { // no /proc/locks: ask the lock itself
        held = ::flock(slave_.get(), LOCK_EX | LOCK_NB) != 0;
        if (!held)
            ::flock(slave_.get(), LOCK_UN);
    }
    if (held)
        return false;
    ::ioctl(slave_.get(), TIOCNXCL);
    return true;
}

void PtyPort::OnClosed() {
    char events[4096];
    while (::read(watch_.get(), events, sizeof events) > 0) {
    }
    // The kernel reports the close a moment before it drops the closing host's lock: look
    // again for a short while (another host may hold the port on, then this gives up).
    for (int i = 0; i < 50 && !ReleaseStaleExclusive(); ++i)
        ::usleep(200);
}

bool PtyPort::HostLine(termios& settings) const {
    return slave_.get() >= 0 && ::tcgetattr(slave_.get(), &settings) == 0;
}
