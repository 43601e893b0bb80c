/*
 * Sends the gathered commands through a StatusChannel, to a Sink, or with write on the fd, and
 * counts the bytes sent. After the first failure, each later buffer is dropped unsent.
 */
#include "PrinterOutput.h"

#include "StatusChannel.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool PrinterOutput::Flush() {
    if (Failed()) {
        buffer_.clear();
        return false;
    }
    if (channel_) {
        std::string error;
        if (!channel_->Send(buffer_, error)) {
            // An empty error from Send is taken to mean the job was cancelled, so that case gets
            // its own text.
            error_ = error.empty() ? "the job was cancelled" : error;
            buffer_.clear();
            return false;
        }
        written_ += buffer_.size();
        buffer_.clear();
        return true;
    }
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const char* from = buffer_.data() + done;
        const std::size_t left = buffer_.size() - done;
        const ssize_t n = sink_ ? sink_(from, left) : write(fd_, from, left);
        if (n < 0 && errno == EINTR)
            continue; // a signal only sets a flag: the command goes out whole
        if (n <= 0) {
            error_ = n < 0 ? std::strerror(errno) : "the output took no bytes";
            buffer_.clear();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    written_ += done;
    buffer_.clear();
    return true;
}
