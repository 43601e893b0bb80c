/*
 * Reads a file into memory for sending, capped in size, in 1 MiB pieces, checking the stop flag
 * before each read. ReadSendFile does the I/O. SendFileMessage turns its result into text.
 * LoadSendFile ties the two together for callers that need either the bytes or an exit code.
 */
#include "SendFile.h"

#include "CommonUtils.h"
#include "PortwiseCliTexts.h"
#include "UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kPiece = 1 << 20;

std::string SystemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err)).toStdString();
}

} // namespace

SendFileResult ReadSendFile(const std::string& path, std::size_t maxBytes,
                            const std::atomic<bool>& stop, std::string& bytes, std::string& reason,
                            std::size_t& size) {
    bytes.clear();
    size = 0;
    // O_NONBLOCK: opening a FIFO nobody writes must not hang before the type is checked.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        reason = SystemReason(errno);
        return SendFileResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        reason = SystemReason(errno);
        return SendFileResult::Failed;
    }
    // Only regular files are read, so devices, FIFOs and sockets are refused; a directory gets the
    // system's own EISDIR text.
    if (!S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? SystemReason(EISDIR)
                                     : PortwiseTexts::CliNotRegularFile().toStdString();
        return SendFileResult::Failed;
    }
    size = static_cast<std::size_t>(st.st_size);
    // The size from stat is checked first, so a file that is already too large is refused unread,
    // and size carries the figure for the message.
    if (size > maxBytes)
        return SendFileResult::TooLarge;
    bytes.reserve(size);
    std::string piece(kPiece, '\0');
    while (true) {
        if (stop)
            return SendFileResult::Stopped;
        const ssize_t n = ::read(fd.get(), piece.data(), piece.size());
        if (n == 0)
            break;
        if (n < 0) {
            // EAGAIN can come from the O_NONBLOCK open; both it and EINTR are retried.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            reason = SystemReason(errno);
            return SendFileResult::Failed;
        }
        // A file that grows while it is read is still bounded.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            size = bytes.size() + static_cast<std::size_t>(n);
            return SendFileResult::TooLarge;
        }
        bytes.append(piece.data(), static_cast<std::size_t>(n));
    }
    size = bytes.size();
    return SendFileResult::Ok;
}

QString SendFileMessage(SendFileResult result, const std::string& path, const std::string& reason,
                        std::size_t size) {
    const QString file = QString::fromStdString(path);
    switch (result) {
    case SendFileResult::Ok:
        break;
    case SendFileResult::Failed:
        return PortwiseTexts::CliFileUnreadable(file, QString::fromStdString(reason));
    case SendFileResult::TooLarge:
        return PortwiseTexts::CliFileTooLarge(file, static_cast<long long>(size),
                                              static_cast<long long>(kMaxSendLength));
    case SendFileResult::Stopped:
        return PortwiseTexts::CliStoppedNothingSent();
    }
    // Ok has no message and yields an empty string.
    return {};
}

std::optional<int> LoadSendFile(const std::string& path, const std::atomic<bool>& stop,
                                std::string& bytes) {
    constexpr int kStoppedExit = 1, kUnfitExit = 2;
    std::string reason;
    std::size_t size = 0;
    const SendFileResult r = ReadSendFile(path, kMaxSendLength, stop, bytes, reason, size);
    if (r == SendFileResult::Ok)
        return std::nullopt;
    std::cerr << SendFileMessage(r, path, reason, size).toLocal8Bit().toStdString() << std::endl;
    // A stop gives 1 and an unreadable or too large file gives 2; Ok gives no code, so the caller
    // goes on with the bytes.
    return r == SendFileResult::Stopped ? kStoppedExit : kUnfitExit;
}
