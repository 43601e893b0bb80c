#pragma once
// The byte stream to the printer (the filter's standard output, or any fd): commands are
// gathered whole and written out at each flush, so the printer never gets half a command
// from us and starts printing while the filter still reads.

#include <cstdint>
#include <string>

class StatusChannel;

class PrinterOutput {
public:
    explicit PrinterOutput(int fd) : fd_(fd) {}
    PrinterOutput(const PrinterOutput&) = delete;
    PrinterOutput& operator=(const PrinterOutput&) = delete;

    // The filter's print stream goes through the link that reads the printer back (it then
    // writes, and the fd is its own).
    void SendThrough(StatusChannel* channel) { channel_ = channel; }

    // Where commands are appended (see EscPosCommands.h).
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
    std::string buffer_;
    std::string error_;
    uint64_t written_ = 0;
};
