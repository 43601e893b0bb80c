#pragma once
// The printer's character tables: the code pages of ESC t for bytes 0x80-0xFF (from iconv
// where it has the page, with the printer's own characters where iconv's table differs; from a
// table where iconv has no such page), and the international character sets of ESC R, which
// put national characters on twelve ASCII positions.

#include <array>
#include <cstdint>

// Characters a page does not have, and all of a page the printer does not know.
constexpr char32_t kNoCharacter = U'\uFFFD';

class CodePage {
public:
    // Whether ESC t n names a page this printer has.
    static bool Known(int page);
    // The character of byte b (0x80-0xFF) in page n; kNoCharacter when the page lacks it or is
    // unknown.
    char32_t Decode(int page, uint8_t b);

private:
    std::array<char32_t, 128> table_{};
    int tableFor_ = -1;
};

// ESC R n: the character of ASCII byte b in international character set n.
char32_t InternationalCharacter(int set, uint8_t b);
// Whether set n replaces any character (all but USA).
bool ReplacesAscii(int set);
inline bool ReplacesAnyAscii(int set) {
    return set != 0 && ReplacesAscii(set);
}
