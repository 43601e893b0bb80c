/*
 * Builds the three DLE EOT status questions and decodes their answers. Bytes that lack the fixed
 * bit pattern of a status answer are dropped. The last three that remain are read as printer
 * status, offline cause and roll sensor, in that order.
 */
#include "EscPosStatus.h"

namespace {
constexpr char kDle = 0x10;
constexpr char kEot = 0x04;
// For example, 0x12 and 0x16 (0x12 with cover bit 2) both give 0x12 under the mask, while 0x13 has
// bit 0 set and fails.
constexpr uint8_t kFixedMask = 0x93;     // bits 0, 1, 4, 7
constexpr uint8_t kFixedBits = 0x12;     // bits 1 and 4 set
constexpr uint8_t kOffline = 0x08;       // DLE EOT 1, bit 3
constexpr uint8_t kCoverOpen = 0x04;     // DLE EOT 2, bit 2
constexpr uint8_t kPaperStopped = 0x20;  // DLE EOT 2, bit 5
constexpr uint8_t kErrorOccurred = 0x40; // DLE EOT 2, bit 6
constexpr uint8_t kRollNearEnd = 0x0C;   // DLE EOT 4, bits 2-3
constexpr uint8_t kRollEnd = 0x60;       // DLE EOT 4, bits 5-6
} // namespace

std::string StatusQuery() {
    return {kDle, kEot, 1, kDle, kEot, 2, kDle, kEot, 4};
}

bool IsStatusByte(uint8_t b) {
    return (b & kFixedMask) == kFixedBits;
}

EscPosStatus ParseStatus(const std::string& answers) {
    std::string bytes;
    for (char c : answers)
        if (IsStatusByte(static_cast<uint8_t>(c)))
            bytes += c;
    EscPosStatus s;
    // With fewer than three status bytes, every flag stays false, including answered, so Ready()
    // is false.
    if (bytes.size() < kStatusAnswerBytes)
        return s;
    // Indexes from the last three status bytes, so earlier answers are ignored. With five bytes,
    // at(0..2) reads indexes 2, 3 and 4.
    const auto at = [&](std::size_t i) {
        return static_cast<uint8_t>(bytes[bytes.size() - kStatusAnswerBytes + i]);
    };
    const uint8_t printer = at(0), cause = at(1), roll = at(2);
    s.answered = true;
    s.offline = (printer & kOffline) != 0;
    s.coverOpen = (cause & kCoverOpen) != 0;
    s.paperEnd = (cause & kPaperStopped) != 0 || (roll & kRollEnd) != 0;
    s.paperLow = (roll & kRollNearEnd) != 0;
    // An error is reported when the cause byte flags one, or when the printer is offline with
    // neither cover nor paper to explain it.
    s.error = (cause & kErrorOccurred) != 0 || (s.offline && !s.coverOpen && !s.paperEnd);
    return s;
}
