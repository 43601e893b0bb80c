#include "EscPosCommandLength.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace EscPos {

namespace {

// The length (prefix included) of a fixed-length command, looked up by its code byte in
// (length, codes) pairs; kUnknown when no pair has it.
int FixedLength(uint8_t code, std::initializer_list<std::pair<int, std::string_view>> table) {
    for (const auto& [length, codes] : table)
        if (code != 0 && codes.find(static_cast<char>(code)) != std::string_view::npos)
            return length;
    return kUnknown;
}

} // namespace

int HeaderLength(const uint8_t* c, std::size_t n) {
    const uint8_t k = c[1];
    const int third = n >= 3 ? c[2] : -1;
    switch (c[0]) {
    case kESC:
        return FixedLength(k, {{2, "@2<LSimvD\x0c"},
                               {3, " !%-3=?EGJMRTUVadertu{"},
                               {4, "$\\cf"},
                               {5, "*&p("},
                               {10, "W"}});
    case kGS:
        if (std::string_view("VkvQ8Cg").find(static_cast<char>(k)) != std::string_view::npos &&
            third < 0)
            return kNeedMore;
        switch (k) {
        case 'V': // GS V m, or GS V m n for the cuts that feed first
            return third == 65 || third == 66 || third == 97 || third == 98 || third == 103 ||
                           third == 104
                       ? 4
                       : 3;
        case 'k': // GS k m d... NUL, or GS k m n d1...dn
            return third >= 65 ? 4 : 3;
        case 'v': // GS v 0 m xL xH yL yH
        case 'Q': // GS Q 0 m xL xH yL yH
            return third == '0' ? 8 : kUnknown;
        case '8': // GS 8 L p1 p2 p3 p4
            return third == 'L' ? 7 : kUnknown;
        case 'C':
            return third == '0' || third == '2' ? 5 : third == '1' ? 9 : kUnknown;
        case 'g':
            return third == '0' || third == '2' ? 6 : kUnknown;
        default:
            return FixedLength(k, {{2, ":c"}, {3, "!/BEHITabfhjrw"}, {4, "$LPW\\*"}, {5, "^z("}});
        }
    case kFS:
        if (k == 'g') // FS g 1 / FS g 2 m a1 a2 a3 a4 nL nH
            return third < 0 ? kNeedMore : third == '1' || third == '2' ? 10 : kUnknown;
        return FixedLength(k, {{2, "&."}, {3, "!-CWq"}, {4, "S?p2"}, {5, "("}});
    case kDLE:
        if (k == kENQ)
            return 3;
        if (k != kEOT && k != kDC4)
            return kUnknown;
        if (third < 0)
            return kNeedMore;
        if (k == kEOT) // DLE EOT n, with a fourth byte for n 7 and 8
            return third == 7 || third == 8 ? 4 : 3;
        return third == 1 || third == 2 ? 5 : third == 7 ? 4 : third == 8 ? 10 : 3;
    default:
        return kUnknown;
    }
}

} // namespace EscPos
