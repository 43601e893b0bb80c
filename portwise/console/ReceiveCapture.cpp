/*
 * Writes received bytes straight to a file descriptor. Start truncates and opens the file, Write
 * loops until every byte is out, and Stop closes it. Any failure stores an errno text in error_,
 * which stays until the next Start.
 */
#include "ReceiveCapture.h"

#include "PortFailureReasons.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool ReceiveCapture::Start(const QString& path) {
    Stop();
    error_.clear();
    path_ = path;
    fd_.reset(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                     0666));
    if (!fd_.valid()) {
        Failed(errno);
        return false;
    }
    return true;
}

bool ReceiveCapture::Write(const uint8_t* data, std::size_t count) {
    std::size_t done = 0;
    while (fd_.valid() && done < count) {
        const ssize_t n = ::write(fd_.get(), data + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            Failed(n < 0 ? errno : ENOSPC);
            Stop();
            return false;
        }
    }
    return true;
}

void ReceiveCapture::Stop() {
    if (fd_.valid() && fd_.close() != 0 && error_.isEmpty())
        Failed(errno); // a write the file system had kept back
}

void ReceiveCapture::Failed(int err) {
    error_ = ErrnoText(err);
}
