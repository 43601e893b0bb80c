#pragma once
// "Capture to file": every byte the console's port receives, raw and unlimited, written to a
// file of the user's choice as it arrives, whatever the receive pane does (Pause, Clear, its
// automatic clear). Each read is written at once and whole (no buffer of its own), so nothing
// waits in memory and a failed write is known at once.
//
// Window thread only; Qt Core and POSIX.

#include "UniqueFd.h"

#include <QString>

#include <cstddef>
#include <cstdint>

class ReceiveCapture {
public:
    ReceiveCapture() = default;
    ~ReceiveCapture() { Stop(); }
    ReceiveCapture(const ReceiveCapture&) = delete;
    ReceiveCapture& operator=(const ReceiveCapture&) = delete;

    // Creates (or empties) the file and starts capturing. False, with Error() saying why, when
    // it cannot be made.
    bool Start(const QString& path);
    // Writes the bytes; false, capture stopped and Error() set, when they could not all be
    // written (a full disk). Nothing happens while not capturing.
    bool Write(const uint8_t* data, std::size_t count);
    void Stop();

    bool Active() const { return fd_.valid(); }
    const QString& Path() const { return path_; }
    const QString& Error() const { return error_; }

private:
    void Failed(int err);

    UniqueFd fd_;
    QString path_;
    QString error_;
};
