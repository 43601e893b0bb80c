#pragma once
// The byte stream to the printer (the filter's standard output, or any fd): commands are
// gathered whole and written out at each flush, so the printer never gets half a command
// from us and starts printing while the filter still reads.

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>

class StatusChannel;

class PrinterOutput {
public:
    explicit PrinterOutput(int fd) : fd_(fd) {}
    // Where the bytes go when the printer is not a file descriptor (a printer application's
    // device): write(2)'s contract, a count or -1 with errno set.
    using Sink = std::function<ssize_t(const char* data, std::size_t size)>;
    explicit PrinterOutput(Sink sink) : fd_(-1), sink_(std::move(sink)) {}
    PrinterOutput(const PrinterOutput&) = delete;
    PrinterOutput& operator=(const PrinterOutput&) = delete;

    // The filter's print stream goes through the link that reads the printer back (it then
    // writes, and the fd is its own).
    void SendThrough(StatusChannel* channel) { channel_ = channel; }

    // Where commands are appended (see EscPosWriter.h).
    std::string& Buffer() { return buffer_; }
    // Writes what is gathered. False once a write Failed (the printer went away, or the job
    // was cancelled while the printer took nothing); the reason is then Error(), and nothing
    // more is written.
    bool Flush();

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    uint64_t Written() const { return written_; }

private:
    int fd_;
    StatusChannel* channel_ = nullptr;
    Sink sink_;
    std::string buffer_;
    std::string error_;
    uint64_t written_ = 0;
};
