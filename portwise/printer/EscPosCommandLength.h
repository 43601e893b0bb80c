#pragma once
// How long an ESC/POS command's fixed part is, from its first bytes: the table a printer's
// receive buffer walks to know where a command ends and the next byte starts. What follows the
// fixed part (image data, barcode text, tab stops...) is the command's own business.

#include <cstddef>
#include <cstdint>

namespace EscPos {

constexpr uint8_t kHT = 0x09, kLF = 0x0A, kDLE = 0x10, kESC = 0x1B, kFS = 0x1C, kGS = 0x1D;
constexpr uint8_t kEOT = 0x04, kENQ = 0x05, kDC4 = 0x14;

// A command's two-byte number, low byte first (nL nH, pL pH, xL xH...).
inline int Word(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}

constexpr int kNeedMore = 0;
constexpr int kUnknown = -1;

// Length (prefix included) of the fixed part of the command in c[0..n) (n >= 2): kNeedMore
// while the next byte decides it, kUnknown for a command this printer does not know.
int HeaderLength(const uint8_t* c, std::size_t n);

} // namespace EscPos
