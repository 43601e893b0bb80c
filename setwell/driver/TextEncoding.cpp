/*
 * Converts between job text and printer bytes through iconv, with UTF-32LE as the form in between
 * both ways. TextDecoder runs each piece through one conversion and keeps in pending_ the bytes of
 * a character split across pieces, so Finish must follow the last Decode. PrinterCharset goes the
 * other way one character at a time, trying the code page first and GBK second, and remembers each
 * answer.
 */
#include "TextEncoding.h"

#include <cerrno>

namespace {
constexpr const char* kUtf32 = "UTF-32LE";
constexpr std::size_t kCacheLimit = 1u << 14;
constexpr std::size_t kChunk = 4096;

// Reads one UTF-32LE unit low byte first, whatever the host's byte order.
char32_t FromLittleEndian(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<char32_t>(u[0]) | static_cast<char32_t>(u[1]) << 8 |
           static_cast<char32_t>(u[2]) << 16 | static_cast<char32_t>(u[3]) << 24;
}
} // namespace

TextDecoder::TextDecoder(const std::string& charset) : iconv_(kUtf32, charset.c_str()) {}

void TextDecoder::Decode(const char* data, std::size_t size, std::u32string& out) {
    pending_.append(data, size);
    char* in = pending_.data();
    std::size_t left = pending_.size();
    char buffer[kChunk];
    while (left > 0) {
        char* to = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t r = iconv(iconv_.get(), &in, &left, &to, &room);
        for (const char* p = buffer; p + 4 <= to; p += 4)
            out.push_back(FromLittleEndian(p));
        // E2BIG only means the buffer is full: the units so far are kept and the loop converts on
        // from where iconv stopped.
        if (r != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        if (errno == EINVAL)
            break; // a character continues in the next piece
        // A byte that is no character here: one replacement, and on after it.
        out.push_back(kReplacement);
        ++in;
        --left;
    }
    // Only the bytes of an unfinished character, if any, stay for the next piece.
    pending_.erase(0, pending_.size() - left);
}

void TextDecoder::Finish(std::u32string& out) {
    if (!pending_.empty())
        out.push_back(kReplacement);
    pending_.clear();
}

PrinterCharset::PrinterCharset(const char* codePage)
    : codePage_(codePage, kUtf32), gbk_("GBK", kUtf32) {}

bool PrinterCharset::Convert(Iconv& cd, char32_t c, std::string& out) {
    char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                  static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
    char buffer[8];
    char* from = in;
    char* to = buffer;
    std::size_t left = sizeof in, room = sizeof buffer;
    // Resets the conversion's shift state so no earlier character affects this one.
    iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd.get(), &from, &left, &to, &room) == static_cast<std::size_t>(-1))
        return false;
    out.assign(buffer, to);
    return true;
}

PrinterChar PrinterCharset::Encode(char32_t c) {
    PrinterChar p;
    if (c >= 0x20 && c < 0x7F) {
        p.kind = PrinterChar::Ascii;
        p.bytes[0] = static_cast<char>(c);
        return p;
    }
    // Below 0xA0 lie the controls, DEL and the C1 range; these and kReplacement come back Missing.
    if (c < 0xA0 || c == kReplacement)
        return p; // controls print nothing sensible
    if (auto at = cache_.find(c); at != cache_.end())
        return at->second;
    std::string bytes;
    if (Convert(codePage_, c, bytes) && bytes.size() == 1) {
        p.kind = PrinterChar::CodePage;
        p.bytes[0] = bytes[0];
    } else if (Convert(gbk_, c, bytes) && bytes.size() == 2) {
        p.kind = PrinterChar::DoubleByte;
        p.bytes[0] = bytes[0];
        p.bytes[1] = bytes[1];
    }
    // Past 16384 entries results are still returned, only no longer kept; Missing results are
    // cached too.
    if (cache_.size() < kCacheLimit)
        cache_.emplace(c, p);
    return p;
}
