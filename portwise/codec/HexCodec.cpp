/*
 * Parses typed HEX text into bytes and renders bytes for display. The pointer form of
 * HexTextToBytes does the parsing, and the vector form sizes a buffer for it and trims the result.
 * The remaining functions build the new-line text, the Chinese-mode brackets and the HEX and
 * character display forms.
 */
#include "HexCodec.h"

#include <iterator>

namespace {
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
bool IsSeparator(char c) {
    // Only space, CR and LF are skipped. A tab or any other character is read as a digit and
    // fails.
    return c == ' ' || c == '\r' || c == '\n';
}
} // namespace

int HexTextToBytes(const char* text, int length, uint8_t* out) {
    int i = 0;
    int n = 0;
    while (i < length) {
        const char c = text[i];
        if (IsSeparator(c)) {
            ++i;
            continue;
        }
        ++i;
        // For example, "1B 4 0A" gives 1B, then 04 for the lone 4 (its blank is consumed with it),
        // then 0A. "1B4" at the end of the text gives 1B and 04.
        if (i == length || text[i] == ' ') {
            // A lone digit is a byte of its own; the blank after it is consumed with it.
            const int v = DigitValue(c);
            if (v < 0)
                return -1;
            out[n++] = static_cast<uint8_t>(v);
            ++i;
            continue;
        }
        const int hi = DigitValue(c);
        const int lo = DigitValue(text[i]);
        if (hi < 0 || lo < 0)
            return -1;
        out[n++] = static_cast<uint8_t>(hi * 16 + lo);
        ++i;
    }
    return n;
}

bool HexTextToBytes(const std::string& text, Bytes& out) {
    // The buffer never needs more bytes than the text has characters. The extra byte makes
    // out.data() point at storage even for empty text.
    out.assign(text.size() + 1, 0);
    const int n = HexTextToBytes(text.data(), static_cast<int>(text.size()), out.data());
    if (n < 0) {
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(n));
    return true;
}

std::string NewLineText(bool hexMode) {
    return hexMode ? "0D0A" : "\r\n";
}

Bytes ChineseModeBrackets(const Bytes& data) {
    Bytes out;
    out.reserve(data.size() + kChineseBracketBytes);
    out.insert(out.end(), std::begin(kChineseOn), std::end(kChineseOn));
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), std::begin(kChineseOff), std::end(kChineseOff));
    return out;
}

std::string HexDisplayForm(uint8_t byte) {
    static const char digits[] = "0123456789ABCDEF";
    // Each byte becomes two upper-case digits and a blank. For example, 0x1D gives "1D ".
    return {digits[byte >> 4], digits[byte & 0x0F], ' '};
}

std::string CharDisplayForm(uint8_t byte) {
    return std::string(1, static_cast<char>(byte));
}

std::string HexDisplay(const std::string& bytes) {
    std::string s;
    s.reserve(bytes.size() * 3);
    for (unsigned char b : bytes)
        s += HexDisplayForm(b);
    return s;
}
