/*
 * Turns decoded characters into TextLayout calls and page ends, each printable character encoded
 * here and given its width: the head's wide width for double-byte, else the chosen font's narrow
 * width.
 */
#include "TextFeed.h"

#include <utility>

namespace {
constexpr char32_t kByteOrderMark = 0xFEFF;
}

TextFeed::TextFeed(const SeriesHead& head, bool fontB, PrinterCharset& charset, TextLayout& layout,
                   std::function<void()> endPage)
    : head_(head), narrow_(fontB ? head.fontB : head.fontA), charset_(charset), layout_(layout),
      endPage_(std::move(endPage)) {}

void TextFeed::Put(char32_t c) {
    if (first_ && c == kByteOrderMark) {
        first_ = false;
        return;
    }
    first_ = false;
    // LF right after CR is dropped, so "\r\n" is one break while "\n\r" is two.
    const bool lf = c == U'\n' && afterCr_; // CR LF is one line break
    afterCr_ = c == U'\r';
    if (lf)
        return;
    if (c == U'\n' || c == U'\r') {
        layout_.EndLine();
    } else if (c == U'\f') {
        if (layout_.Open())
            layout_.EndLine();
        endPage_();
    } else if (c == U'\t') {
        layout_.Tab();
    } else {
        TextCell cell;
        cell.code = c;
        cell.ch = charset_.Encode(c);
        if (cell.ch.kind == PrinterChar::Missing) {
            ++missing_;
            cell.code = U'?';
            cell.ch = charset_.Encode(U'?');
        }
        cell.width = cell.ch.kind == PrinterChar::DoubleByte ? head_.wide : narrow_;
        layout_.Put(cell);
    }
}

// Like a form feed, the end always calls endPage_, even when no text came.
void TextFeed::Finish() {
    if (layout_.Open())
        layout_.EndLine();
    endPage_();
}
