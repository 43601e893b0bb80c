#include "CopySpool.h"

#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <unistd.h>

namespace {
// FNV-1a, 64 bits: a page's fingerprint.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr std::size_t kChunk = 64 * 1024;
} // namespace

CopySpool::~CopySpool() {
    spool_.reset();
    if (fd_ >= 0)
        close(fd_);
}

bool CopySpool::Open(std::string* error) {
    char path[1024];
    fd_ = cupsTempFd(path, sizeof path);
    if (fd_ < 0) {
        *error =
            std::string("Cannot make a temporary file for the copies: ") + std::strerror(errno);
        return false;
    }
    unlink(path);
    spool_ = std::make_unique<PrinterOutput>(fd_);
    hash_ = kFnvOffset;
    return true;
}

void CopySpool::AddRow(const uint8_t* row, int bytes) {
    for (int i = 0; i < bytes; ++i)
        hash_ = (hash_ ^ row[i]) * kFnvPrime;
}

bool CopySpool::EndPage() {
    const bool again = ++pages_ > 1 && hash_ == first_;
    if (pages_ == 1)
        first_ = hash_;
    hash_ = kFnvOffset;
    return again;
}

bool CopySpool::SendTo(PrinterOutput& out) {
    if (!spool_->Flush() || !out.Flush())
        return false;
    bool ok = lseek(fd_, 0, SEEK_SET) == 0;
    std::string& buffer = out.Buffer();
    char chunk[kChunk];
    for (ssize_t n; ok && (n = read(fd_, chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            buffer.append(chunk, static_cast<std::size_t>(n));
            ok = out.Flush();
        }
    }
    return ok && ftruncate(fd_, 0) == 0 && lseek(fd_, 0, SEEK_SET) == 0;
}
