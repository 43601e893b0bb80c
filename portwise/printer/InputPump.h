#pragma once
// Reads one input of the printer (its pty, or a print connection) on a thread of its own, as
// fast as the host sends or at a serial line's pace, into a buffer the printer's thread takes
// from. So the line never waits while the printer interprets; only a full buffer (the
// printer far behind) holds the host back, as a real printer's full buffer does.
//
// The thread is stopped and joined by the destructor: destroy the pump before closing its fd.

#include "Pacer.h"
#include "UniqueFd.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class InputPump {
public:
    InputPump(int fd, long paceBaud);
    ~InputPump();
    InputPump(const InputPump&) = delete;
    InputPump& operator=(const InputPump&) = delete;

    // Readable while bytes wait or the input has ended.
    int ReadyFd() const { return ready_.fd(); }
    // Moves what has arrived (at most max bytes) to the end of out. Printer thread only.
    void Take(std::vector<uint8_t>& out, std::size_t max = SIZE_MAX);
    // How much may wait in the buffer before the line is held back.
    void SetLimit(std::size_t bytes);
    // The host closed the input (a connection's end) and everything before was taken.
    bool Ended();
    // When the last bytes came off the line.
    std::chrono::steady_clock::time_point LastArrival() const;
    // Bytes wait: read and not taken, or on the line and not read yet. Asked before
    // LastArrival(), it leaves no gap: bytes between the two are arrived already.
    bool Waiting();

private:
    void Run();
    void NoteArrival();

    const int fd_;
    Pacer pacer_;
    EventFd ready_, stop_;
    std::mutex mutex_;
    std::condition_variable space_;
    std::vector<uint8_t> buffer_;
    bool ended_ = false;
    std::atomic<int64_t> lastArrival_{0}; // steady clock, nanoseconds
    bool stopping_ = false;
    std::size_t limit_;
    std::thread thread_;
};
