#pragma once
// Reads no faster than a serial line: BAUD / 10 bytes a second (8 data bits, start and stop
// bit), in small steps so the flow looks like a line's. Baud 0 means no limit.

#include <chrono>
#include <cstddef>
#include <optional>

class Pacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit Pacer(long baud = 0);

    // How many bytes may be read now, at most `wanted`.
    std::size_t Allowance(Clock::time_point now, std::size_t wanted);
    void Took(std::size_t bytes);
    // When the next byte may be read; empty when one may be read now (or there is no limit).
    std::optional<Clock::time_point> NextByte(Clock::time_point now);

private:
    void Refill(Clock::time_point now);

    double rate_ = 0; // bytes a second
    double burst_ = 0;
    double tokens_ = 0;
    Clock::time_point last_{};
};
