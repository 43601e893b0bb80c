/*
 * Keeps a printer's job files in one folder, opened once as a descriptor through which every file
 * is made with openat. Open creates the folder, finds the highest receipt number already in it and
 * proves that it takes a new file. Create then claims the numbers that follow by making each .bin
 * exclusively. Write adds the finished files for a claimed number through a .part name and a
 * rename.
 */
#include "ReceiptFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kMaxTries = 1000;

std::string Name(int number) {
    char name[32];
    // At least four digits: 7 gives receipt-0007, and 12345 gives receipt-12345.
    std::snprintf(name, sizeof name, "receipt-%04d", number);
    return name;
}

// The number in "receipt-NNNN.ext", or 0.
int NumberOf(const std::string& name) {
    if (name.rfind("receipt-", 0) != 0)
        return 0;
    int n = 0;
    std::size_t i = 8;
    // At most nine digits (positions 8 to 16) are read, so n cannot overflow. "receipt-0042.png"
    // gives 42, while "receipt-.bin" or "receipt-42" with no dot gives 0.
    for (; i < name.size() && i < 17 && name[i] >= '0' && name[i] <= '9'; ++i)
        n = n * 10 + (name[i] - '0');
    return i > 8 && i < name.size() && name[i] == '.' ? n : 0;
}

// A new file of the printer's own in the folder: never one that is there, never through a link.
UniqueFd CreateNew(int folder, const std::string& name) {
    return UniqueFd(
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
}

// The highest receipt number among the folder's names, or -1 (errno set) when it cannot be read.
int HighestNumber(int folder) {
    // fdopendir takes over the descriptor it is given and closedir closes it, so the listing works
    // on a copy and the folder's own descriptor stays open.
    const int copy = ::dup(folder);
    if (copy < 0)
        return -1;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(copy), ::closedir);
    if (!listing) {
        ::close(copy);
        return -1;
    }
    int highest = 0;
    while (const dirent* entry = ::readdir(listing.get()))
        highest = std::max(highest, NumberOf(entry->d_name));
    return highest;
}

} // namespace

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string ReceiptFolder::DefaultDir() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Only an absolute XDG_CACHE_HOME is used; otherwise HOME, or /tmp when HOME is unset or
    // empty.
    if (cache && *cache == '/')
        return std::string(cache) + "/portwise/receipts";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.cache/portwise/receipts";
}

bool ReceiptFolder::Open(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    fd_.reset(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd_) {
        error = errno == ENOTDIR ? "not a folder" : std::strerror(errno);
        return false;
    }
    // Stored absolute and without a trailing slash, so stems come out as DIR/receipt-NNNN even for
    // a relative or slash-ended argument.
    dir_ = std::filesystem::absolute(dir, ec).lexically_normal().string();
    if (dir_.size() > 1 && dir_.back() == '/')
        dir_.pop_back();
    const int highest = HighestNumber(fd_.get());
    if (highest < 0) {
        error = std::strerror(errno);
        return false;
    }
    // A folder with no receipt names starts at 1.
    next_ = highest + 1;
    // Whether it takes files: a file of its own, under a name nobody took before.
    const std::string probe = ".portwise-printer-" + std::to_string(::getpid());
    for (int i = 0; i < kMaxTries; ++i) {
        // EEXIST from a leftover probe name tries the next suffix. Any other error means the
        // folder does not take files.
        const std::string name = i == 0 ? probe : probe + "-" + std::to_string(i);
        if (CreateNew(fd_.get(), name)) {
            ::unlinkat(fd_.get(), name.c_str(), 0);
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    error = std::strerror(errno);
    return false;
}

ReceiptFolder::Job ReceiptFolder::Create() {
    Job job;
    // A number another printer has already claimed fails with EEXIST and the next one is tried.
    // next_ moves on either way, so this folder never offers the same number twice.
    for (int i = 0; i < kMaxTries; ++i) {
        job.number = next_++;
        const std::string name = Name(job.number);
        job.stem = dir_ + "/" + name;
        job.bin = CreateNew(fd_.get(), name + ".bin");
        if (job.bin)
            return job;
        if (errno != EEXIST)
            break;
    }
    job.error = std::strerror(errno);
    return job;
}

bool ReceiptFolder::Write(int number, const char* extension, std::string_view bytes,
                          std::string& error) const {
    const std::string name = Name(number) + extension;
    const std::string part = name + ".part";
    UniqueFd fd = CreateNew(fd_.get(), part);
    // The number is this printer's, so whatever has the .part name is not another printer's
    // file: the name goes (a link, not its target), and the file is made anew.
    if (!fd && errno == EEXIST && ::unlinkat(fd_.get(), part.c_str(), 0) == 0)
        fd = CreateNew(fd_.get(), part);
    const bool made = fd.valid();
    // errno is saved at once because the cleanup unlinkat below may change it. A failed close also
    // counts, since it can mean that data was not written.
    int reason = 0;
    if (!made || !WriteAll(fd.get(), bytes))
        reason = errno;
    else if (::close(fd.release()) != 0)
        reason = errno;
    else if (::renameat(fd_.get(), part.c_str(), fd_.get(), name.c_str()) != 0)
        reason = errno;
    if (reason == 0)
        return true;
    if (made)
        ::unlinkat(fd_.get(), part.c_str(), 0);
    error = "cannot write " + dir_ + "/" + name + ": " + std::strerror(reason);
    return false;
}
