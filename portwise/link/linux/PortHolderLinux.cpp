#include "PortHolder.h"

#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

bool IsNumber(const char* s) {
    if (!*s)
        return false;
    for (; *s; ++s)
        if (!std::isdigit(static_cast<unsigned char>(*s)))
            return false;
    return true;
}

std::string ProgramOf(int pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The same device: the same character device (by its number, whatever node it was opened by),
// or else the same file.
bool SameDevice(const struct stat& a, const struct stat& b) {
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode))
        return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// "1: FLOCK  ADVISORY  WRITE 4242 00:18:5 0 EOF": the lock's holder when it is on the node's
// inode (MAJOR:MINOR in hex, then the inode). Waiters ("1: -> FLOCK ...") hold nothing.
int LockHolder(const struct stat& node) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string number, kind, mode, access, pid, where;
        if (!(in >> number >> kind) || kind == "->")
            continue;
        if (!(in >> mode >> access >> pid >> where))
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3)
            continue;
        if (major == ::major(node.st_dev) && minor == ::minor(node.st_dev) && inode == node.st_ino)
            return std::atoi(pid.c_str());
    }
    return 0;
}

// A process with the device open, among those this user may look into.
int OpenerOf(const struct stat& node) {
    const std::unique_ptr<DIR, DirCloser> proc(::opendir("/proc"));
    if (!proc)
        return 0;
    while (const dirent* p = ::readdir(proc.get())) {
        if (!IsNumber(p->d_name))
            continue;
        const std::string fdDir = std::string("/proc/") + p->d_name + "/fd";
        const std::unique_ptr<DIR, DirCloser> fds(::opendir(fdDir.c_str()));
        if (!fds)
            continue;
        while (const dirent* f = ::readdir(fds.get())) {
            struct stat st {};
            if (IsNumber(f->d_name) && ::stat((fdDir + "/" + f->d_name).c_str(), &st) == 0 &&
                SameDevice(st, node))
                return std::atoi(p->d_name);
        }
    }
    return 0;
}

} // namespace

std::optional<PortHolder> FindPortHolder(const std::string& path) {
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0)
        return std::nullopt;
    int pid = LockHolder(node);
    if (pid <= 0)
        pid = OpenerOf(node);
    if (pid <= 0)
        return std::nullopt;
    return PortHolder{pid, ProgramOf(pid)};
}
