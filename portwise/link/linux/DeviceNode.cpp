/*
 * Decides whether an open descriptor or a path may serve as a printer port: a character device
 * passes, and a regular file passes only when it lives on a FUSE file system.
 */
#include "DeviceNode_p.h"

#include "PortDiscovery.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

namespace {

bool Accept(const struct stat& st, bool onFuse) {
    return S_ISCHR(st.st_mode) || (S_ISREG(st.st_mode) && onFuse);
}

} // namespace

bool IsDeviceNodeFd(int fd) {
    struct stat st {};
    struct statfs fs {};
    if (::fstat(fd, &st) != 0)
        return false;
    // A failing fstatfs counts as not FUSE, so then only a character device passes.
    return Accept(st, ::fstatfs(fd, &fs) == 0 && fs.f_type == FUSE_SUPER_MAGIC);
}

bool IsDeviceNode(const std::string& path) {
    struct stat st {};
    struct statfs fs {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    return Accept(st, ::statfs(path.c_str(), &fs) == 0 && fs.f_type == FUSE_SUPER_MAGIC);
}
