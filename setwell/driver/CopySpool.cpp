/*
 * Holds each page's printer commands in an unlinked temporary file while AddRow hashes its rows.
 * EndPage compares that hash with the first page's hash to decide where the page goes. It is
 * printed now, it starts a new copy, or its bytes are copied into a second file and the spool is
 * emptied. The calls run in order: Open first; then, for each page, Output and AddRow, EndPage,
 * and SendTo for Print or NewCopy; and after the last page, SendKeptCopies. A failure while
 * keeping a page is held in error_, and SendKeptCopies then refuses to run.
 */
#include "CopySpool.h"

#include "FilterRun.h"

#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <strings.h>
#include <unistd.h>

namespace {
// FNV-1a, 64 bits: a page's fingerprint.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr std::size_t kChunk = 64 * 1024;

int TempFd(std::string* error) {
    char path[1024];
    const int fd = cupsTempFd(path, sizeof path);
    if (fd < 0) {
        *error =
            std::string("Cannot make a temporary file for the copies: ") + std::strerror(errno);
        return -1;
    }
    // Unlinking at once leaves the file reachable only through fd, which the destructor closes.
    unlink(path);
    return fd;
}

bool True(const char* v) {
    return v && (!strcasecmp(v, "true") || !strcasecmp(v, "yes") || !strcasecmp(v, "on"));
}

// Appends size bytes of fd from offset to out, flushing as it goes.
bool CopyBytes(int fd, uint64_t offset, uint64_t size, PrinterOutput& out) {
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0)
        return false;
    char chunk[kChunk];
    while (size > 0) {
        const ssize_t n = read(fd, chunk, std::min<uint64_t>(size, sizeof chunk));
        if (n < 0 && errno == EINTR)
            continue;
        // An end of file before size bytes have been read counts as a failure.
        if (n <= 0)
            return false;
        out.Buffer().append(chunk, static_cast<std::size_t>(n));
        size -= static_cast<uint64_t>(n);
        if (!out.Flush())
            return false;
    }
    return true;
}
} // namespace

CopySpool::CopySpool(int copies, const std::string& options)
    : copies_(copies), collatedAsked_(CollatedAsked(options)) {}

CopySpool::~CopySpool() {
    // The PrinterOutput that writes to fd_ is destroyed before fd_ is closed.
    spool_.reset();
    if (fd_ >= 0)
        close(fd_);
    if (keptFd_ >= 0)
        close(keptFd_);
}

bool CopySpool::CollatedAsked(const std::string& options) {
    cups_option_t* parsed = nullptr;
    const int n = cupsParseOptions(options.c_str(), 0, &parsed);
    bool collated = false;
    // Collate=true wins. Otherwise multiple-document-handling decides, and any value but the
    // uncollated one counts as collated. Otherwise sheet-collate decides, and with none of them
    // set the copies are taken as uncollated.
    if (True(cupsGetOption("Collate", n, parsed)))
        collated = true;
    else if (const char* v = cupsGetOption("multiple-document-handling", n, parsed))
        collated = strcasecmp(v, "separate-documents-uncollated-copies") != 0;
    else if (const char* v = cupsGetOption("sheet-collate", n, parsed))
        collated = strcasecmp(v, "uncollated") != 0;
    cupsFreeOptions(n, parsed);
    return collated;
}

bool CopySpool::Open(std::string* error) {
    fd_ = TempFd(error);
    if (fd_ < 0)
        return false;
    keptFd_ = TempFd(error);
    if (keptFd_ < 0)
        return false;
    spool_ = std::make_unique<PrinterOutput>(fd_);
    hash_ = kFnvOffset;
    return true;
}

void CopySpool::AddRow(const uint8_t* row, int bytes) {
    for (int i = 0; i < bytes; ++i)
        hash_ = (hash_ ^ row[i]) * kFnvPrime;
}

CopySpool::Place CopySpool::EndPage(bool printed) {
    const uint64_t hash = hash_;
    // The hash restarts here so the next page's fingerprint starts from the same offset.
    hash_ = kFnvOffset;
    const int index = pages_++;
    if (index == 0) {
        first_ = runFirst_ = hash;
        return Place::Print;
    }
    // The second page tells the order: the first page again means runs of copies, unless
    // collated copies were asked for (a document may repeat its first page).
    if (index == 1 && !collatedAsked_ && hash == first_)
        runs_ = true;
    // For example, 2 copies in the order A B A B: at index 1, B differs from A, so runs_ stays
    // false; at index 2, A matches first_ and gives NewCopy; at index 3, B gives Print.
    if (!runs_)
        return hash == first_ ? Place::NewCopy : Place::Print;
    // For example, 3 copies in the order A A A B B B: index 1 is kept, index 2 is forgotten, index
    // 3 starts a new run with B, and so on. Only the second page of each run is kept, and it is
    // replayed once for each further copy.
    const int inRun = index % copies_;
    if (inRun == 0) {
        runFirst_ = hash;
        return Place::Print;
    }
    // A mismatch is only logged; the page is still kept or dropped by its position in the run.
    if (hash != runFirst_)
        Report("DEBUG", "rastertosetwell: page " + std::to_string(index + 1) +
                            " differs from the other copies of its page");
    const bool kept = inRun == 1 ? Keep(printed) : Forget();
    return kept ? Place::Kept : Place::Failed;
}

bool CopySpool::Keep(bool printed) {
    if (!spool_->Flush()) {
        error_ = spool_->Error();
        return false;
    }
    const off_t size = lseek(fd_, 0, SEEK_END);
    PrinterOutput kept(keptFd_);
    if (size < 0 || !CopyBytes(fd_, 0, static_cast<uint64_t>(size), kept)) {
        error_ = kept.Failed() ? kept.Error() : std::strerror(errno);
        return false;
    }
    // Offsets follow the running total, so kept pages of 100 and 250 bytes get {0,100} and
    // {100,250}.
    kept_.push_back({keptBytes_, static_cast<uint64_t>(size), printed});
    keptBytes_ += static_cast<uint64_t>(size);
    return Forget();
}

bool CopySpool::Forget() {
    // Flushing before the truncate stops buffered bytes from landing in the emptied file. The
    // rewind makes the next page start at offset 0.
    if (!spool_->Flush() || ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) {
        error_ = spool_->Failed() ? spool_->Error() : std::strerror(errno);
        return false;
    }
    return true;
}

bool CopySpool::SendTo(PrinterOutput& out) {
    // out is flushed first so the page lands after everything out already holds.
    if (!spool_->Flush() || !out.Flush())
        return false;
    const off_t size = lseek(fd_, 0, SEEK_END);
    return size >= 0 && CopyBytes(fd_, 0, static_cast<uint64_t>(size), out) && Forget();
}

bool CopySpool::SendKeptCopies(PrinterOutput& out, ReceiptJob& job) {
    if (!error_.empty())
        return false;
    if (kept_.empty())
        return true;
    // Copy 1 was printed as the pages came in, so copies 2 to copies_ replay the kept pages. Each
    // replay is preceded by EndCopy.
    for (int copy = 1; copy < copies_; ++copy) {
        job.EndCopy();
        for (const KeptPage& page : kept_) {
            if (!out.Flush() || !CopyBytes(keptFd_, page.offset, page.size, out)) {
                error_ = out.Failed() ? out.Error() : std::strerror(errno);
                return false;
            }
            job.EndPage(page.printed);
        }
    }
    return true;
}
