/*
 * A token bucket whose tokens are bytes, refilled at baud/10 a second up to a 20 ms burst. Callers
 * ask Allowance, report Took, and sleep until NextByte.
 */
#include "Pacer.h"

#include <algorithm>

Pacer::Pacer(long baud) {
    if (baud > 0) {
        rate_ = static_cast<double>(baud) / 10.0;
        // At 9600 baud the rate is 960 bytes/s and the burst is 19.2 bytes. Below 500 baud the
        // burst floors at one byte.
        burst_ = std::max(1.0, rate_ / 50.0); // 20 ms of the line at a time
        tokens_ = burst_;
        last_ = Clock::now();
    }
}

void Pacer::Refill(Clock::time_point now) {
    // A clock that has not advanced adds nothing.
    if (now > last_) {
        tokens_ =
            std::min(burst_, tokens_ + std::chrono::duration<double>(now - last_).count() * rate_);
        last_ = now;
    }
}

std::size_t Pacer::Allowance(Clock::time_point now, std::size_t wanted) {
    if (rate_ <= 0)
        return wanted;
    Refill(now);
    return std::min(wanted, static_cast<std::size_t>(tokens_));
}

void Pacer::Took(std::size_t bytes) {
    if (rate_ > 0)
        tokens_ -= static_cast<double>(bytes);
}

std::optional<Pacer::Clock::time_point> Pacer::NextByte(Clock::time_point now) {
    if (rate_ <= 0)
        return std::nullopt;
    Refill(now);
    if (tokens_ >= 1.0)
        return std::nullopt;
    // This is the time for the fraction to reach one token. The extra microsecond stops truncation
    // from waking just short.
    const auto wait = std::chrono::duration<double>((1.0 - tokens_) / rate_);
    return now + std::chrono::duration_cast<Clock::duration>(wait) + std::chrono::microseconds(1);
}
