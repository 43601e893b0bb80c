#include "ReceiptFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int kMaxTries = 1000;

std::string Stem(const std::string& dir, int number) {
    char name[32];
    std::snprintf(name, sizeof name, "receipt-%04d", number);
    return dir + "/" + name;
}

// The number in "receipt-NNNN.ext", or 0.
int NumberOf(const std::string& name) {
    if (name.rfind("receipt-", 0) != 0)
        return 0;
    int n = 0;
    std::size_t i = 8;
    for (; i < name.size() && i < 17 && name[i] >= '0' && name[i] <= '9'; ++i)
        n = n * 10 + (name[i] - '0');
    return i > 8 && i < name.size() && name[i] == '.' ? n : 0;
}

} // namespace

std::string ReceiptFolder::DefaultDir() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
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
    if (!std::filesystem::is_directory(dir, ec)) {
        error = "not a folder";
        return false;
    }
    dir_ = std::filesystem::absolute(dir, ec).lexically_normal().string();
    if (dir_.size() > 1 && dir_.back() == '/')
        dir_.pop_back();
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
        highest = std::max(highest, NumberOf(entry.path().filename().string()));
    if (ec) {
        error = ec.message();
        return false;
    }
    next_ = highest + 1;
    const std::string probe = dir_ + "/.portwise-printer-" + std::to_string(::getpid());
    UniqueFd fd(::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd) {
        error = std::strerror(errno);
        return false;
    }
    ::unlink(probe.c_str());
    return true;
}

ReceiptFolder::Job ReceiptFolder::Create() {
    Job job;
    for (int i = 0; i < kMaxTries; ++i) {
        job.number = next_++;
        job.stem = Stem(dir_, job.number);
        const std::string bin = job.stem + ".bin";
        job.bin.reset(::open(bin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (job.bin)
            return job;
        if (errno != EEXIST)
            break;
    }
    job.error = std::strerror(errno);
    return job;
}
