#pragma once
// How often a piece of text occurs in another (overlapping occurrences count).

#include <cstddef>
#include <string>

inline std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++n;
    return n;
}
