#pragma once
// The receipt printer's real-time status (DLE EOT n): which queries the console sent, and what
// the status byte that answers one means. A technician sends "10 04 04" and reads "paper end"
// instead of decoding 7E by hand.

#include "PrinterQuery.h" // IsStatusByte

#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>

// The meaning of a status byte answering DLE EOT n (1 printer, 2 off-line cause, 3 error cause,
// 4 paper sensors), as one line for the status line's tool tip.
QString DescribeStatusByte(int n, uint8_t byte);

class StatusQueries {
public:
    // Notes every DLE EOT 1..4 in bytes that went to the printer (also across two sends).
    void Sent(const uint8_t* data, std::size_t count);
    // A byte from the printer; true when it answered the oldest open query (Meaning() is new).
    bool Received(uint8_t byte);
    // A new port: nothing is open, nothing has been answered.
    void Reset();
    const QString& Meaning() const { return meaning_; }

private:
    static constexpr std::size_t kMaxOpen = 16; // a printer that never answers keeps no more
    std::deque<int> open_;
    int matched_ = 0; // bytes of "DLE EOT" at the end of what was sent
    QString meaning_;
};
