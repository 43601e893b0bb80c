/*
 * Builds the dotted text of a four-field address entry: each field's leading digits, after any
 * leading blanks, become a number clamped to 255, and the four numbers are joined with dots.
 */
#include "IpAddress.h"

#include <cctype>

namespace {

int FieldValue(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    int value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Returning at once keeps a long digit run from overflowing int.
        if (value > 255)
            return 255;
    }
    return value;
}

} // namespace

std::string FormatIpAddress(const std::array<std::string, 4>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(FieldValue(fields[i]));
    }
    return text;
}
