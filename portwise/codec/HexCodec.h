#pragma once
// Conversions between the data text a technician types and the bytes sent to a printer, and the
// two forms in which received bytes are shown. Pure functions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Reads HEX text ("1B 40", "1b40", pairs with optional blanks, CR, LF) into out, which must hold
// at least text.size() + 1 bytes. Returns the number of bytes written, or -1 when the text is
// invalid (bytes before the fault may have been written; the caller sends nothing then).
int HexTextToBytes(const char* text, int length, uint8_t* out);
// Convenience form: empty optional-like result signalled by ok=false.
bool HexTextToBytes(const std::string& text, Bytes& out);

// The new-line text appended before a send: "0D0A" in HEX mode, CR LF otherwise.
std::string NewLineText(bool hexMode);

// FS & (Chinese mode on) before the data and FS . (off) after it.
inline constexpr uint8_t kChineseOn[] = {0x1C, 0x26};
inline constexpr uint8_t kChineseOff[] = {0x1C, 0x2E};
inline constexpr std::size_t kChineseBracketBytes = sizeof kChineseOn + sizeof kChineseOff;

// 1C 26 (FS &, Chinese mode on), the data, 1C 2E (FS ., Chinese mode off).
Bytes ChineseModeBrackets(const Bytes& data);

// "%02X " of one byte.
std::string HexDisplayForm(uint8_t byte);
// The byte itself as one character of the multibyte code page.
std::string CharDisplayForm(uint8_t byte);
// Every byte in HEX display form, one after the other.
std::string HexDisplay(const std::string& bytes);
