/*
 * Writes the soak report's files into a folder, rendering each format and replacing its file
 * through a temporary sibling and a rename. PrepareReportFolder is meant to run before any
 * writing: it creates the folder and proves that a file can be made there. WriteReportFiles goes
 * through kReportFiles in order and stops at the first failure. ReportKeeper holds a shared record
 * and decides when to call WriteReportFiles, by comparing the record's version with the last one
 * written and the clock with the interval.
 */
#include "ReportFiles.h"

#include "ReportFormats.h"
#include "ReportHtml.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// The report's files, in the order they are written.
const struct {
    const char* name;
    std::string (*make)(const SoakReport&, const ReportSettings&);
} kReportFiles[] = {{"report.json", ReportJson},
                    {"report.csv", ReportCsv},
                    {"junit.xml", ReportJunit},
                    {"report.html", ReportHtml}};

// The process's umask, read once before main: reading it means setting it for a moment, which
// other threads creating files must never see.
const mode_t kUmask = [] {
    // umask(0) returns the old mask and the next call puts it back. A mask of 0022, for example,
    // gives ReplaceFile's files mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}();

std::string SystemText(int error) {
    return std::system_category().message(error);
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Writes bytes to folder/name through a temporary file made new (O_EXCL) beside it.
bool ReplaceFile(const std::string& folder, const std::string& name, const std::string& bytes,
                 std::string& reason) {
    // The temporary name starts with a dot and ends in the six X that mkostemp fills in. It lives
    // in the target's own folder, so the rename stays on one file system and swaps the file in one
    // step.
    std::string temp = Join(folder, "." + name + ".XXXXXX");
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = Join(folder, name) + ": " + SystemText(errno);
        return false;
    }
    // As any file the user makes: the umask decides who may read it.
    ::fchmod(fd, 0666 & ~kUmask);
    std::size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 would make the loop spin without end, so it is taken as a full
        // disk.
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close can report a delayed write error, so its failure counts unless an earlier error is
    // already kept.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.c_str(), Join(folder, name).c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        reason = Join(folder, name) + ": " + SystemText(error);
        return false;
    }
    return true;
}

} // namespace

bool PrepareReportFolder(const std::string& folder, std::string& reason) {
    std::error_code ec;
    const std::string where = folder.empty() ? "." : folder;
    std::filesystem::create_directories(where, ec);
    if (ec) {
        reason = ec.message();
        return false;
    }
    if (!std::filesystem::is_directory(where, ec)) {
        reason = SystemText(ENOTDIR);
        return false;
    }
    // Creating and deleting a real file is the test, since the folder existing does not show that
    // files can be created in it (a read-only mount, for one).
    std::string probe = Join(where, ".report.XXXXXX");
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = SystemText(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool WriteReportFiles(const std::string& folder, const SoakReport& report,
                      const ReportSettings& settings, std::string& reason) {
    const std::string where = folder.empty() ? "." : folder;
    for (const auto& file : kReportFiles)
        if (!ReplaceFile(where, file.name, file.make(report, settings), reason))
            return false;
    return true;
}

ReportKeeper::ReportKeeper(std::string folder, ReportSettings settings,
                           std::chrono::milliseconds interval)
    : folder_(std::move(folder)), settings_(std::move(settings)), interval_(interval) {}

void ReportKeeper::Follow(std::shared_ptr<const SoakRecord> record) {
    // A different record forgets the version written for the previous one, so that version is not
    // mistaken for this record's.
    if (record != record_)
        writtenVersion_ = 0;
    record_ = std::move(record);
}

bool ReportKeeper::Tick(std::string& reason) {
    if (!record_ || record_->Version() == writtenVersion_ ||
        std::chrono::steady_clock::now() - lastWrite_ < interval_)
        return true;
    return Write(reason);
}

bool ReportKeeper::Final(std::string& reason) {
    return !record_ || Write(reason);
}

bool ReportKeeper::Write(std::string& reason) {
    // The version is read before the snapshot. If the record changes in between, writtenVersion_
    // is older than what was written and the next Tick writes again, so no change is missed.
    // lastWrite_ is set even when the write fails, so a retry waits for the interval.
    const uint64_t version = record_->Version();
    lastWrite_ = std::chrono::steady_clock::now();
    if (!WriteReportFiles(folder_, record_->Snapshot(), settings_, reason))
        return false;
    writtenVersion_ = version;
    return true;
}
