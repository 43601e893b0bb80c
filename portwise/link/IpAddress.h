#pragma once
// The dotted address text of a four-field IP address entry.

#include <array>
#include <string>

// "%d.%d.%d.%d" of the four field texts as the entry holds them: decimal digits, a blank field
// (empty or only blanks) reads as 0, a value above 255 reads as 255 (the entry clamps it too).
std::string FormatIpAddress(const std::array<std::string, 4>& fields);
