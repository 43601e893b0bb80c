/*
 * Finds real-time commands in bytes that arrive in chunks of any size. RealTimeScanner::Next
 * carries a command it has begun in partial_ from one call to the next, while OnlyRealTimeCommands
 * checks a single buffer and keeps no state; both ask HeaderLength how long the sequence that
 * starts at a DLE is.
 */
#include "RealTimeCommands.h"

#include "EscPosCommandLength.h"

#include <cstring>

using namespace EscPos;

std::size_t RealTimeScanner::Next(const uint8_t* data, std::size_t size, RealTimeCommand& found,
                                  bool& complete) {
    complete = false;
    std::size_t i = 0;
    while (i < size) {
        // With nothing pending, every byte up to the next DLE is passed over; a chunk that ends
        // right after a DLE returns size and keeps that DLE for the next call.
        if (partial_.size == 0) {
            const void* dle = std::memchr(data + i, kDLE, size - i);
            if (!dle)
                return size;
            i = static_cast<std::size_t>(static_cast<const uint8_t*>(dle) - data) + 1;
            partial_.bytes[0] = kDLE;
            partial_.size = 1;
            continue;
        }
        const uint8_t b = data[i++];
        partial_.bytes[partial_.size++] = b;
        const int need = HeaderLength(partial_.bytes.data(), partial_.size);
        if (need == kUnknown) {
            // No real-time command: the byte after the DLE may begin one itself.
            partial_.size = 0;
            if (b == kDLE) {
                partial_.bytes[0] = kDLE;
                partial_.size = 1;
            }
            continue;
        }
        if (need == kNeedMore || partial_.size < static_cast<std::size_t>(need))
            continue;
        // Returning the count just past the command lets the caller resume there, so a chunk
        // holding several commands takes several calls.
        found = partial_;
        partial_.size = 0;
        complete = true;
        return i;
    }
    return size;
}

bool OnlyRealTimeCommands(const uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    while (i < size) {
        if (data[i] != kDLE)
            return false;
        int need = kNeedMore;
        std::size_t n = 1;
        while (need == kNeedMore && i + n < size)
            need = HeaderLength(data + i, ++n);
        // A length that is not positive, or a command running past the end of data, means data
        // holds something else or a command that is cut off.
        if (need <= 0 || i + static_cast<std::size_t>(need) > size)
            return false;
        i += static_cast<std::size_t>(need);
    }
    return size > 0;
}
