#pragma once
// A small tmpfs of its own at path, unmounted when it goes: a disk that fills up. It needs root
// in a mount namespace of its own (the tests run in one, scripts/sandbox.sh); mounted() says
// whether it could be made.

#include "TempDir.h"

#include <string>
#include <sys/mount.h>

class SmallDisk {
public:
    SmallDisk(const std::string& path, const std::string& size) : path_(path) {
        MakeDirs(path);
        mounted_ = ::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string path_;
    bool mounted_ = false;
};
