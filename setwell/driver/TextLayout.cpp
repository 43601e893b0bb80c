/*
 * Gathers cells into line_ while width_ keeps their sum, and hands each finished line to the sink:
 * EndLine for the text's own breaks, Wrap when the next cell would overflow. afterWrap_ links the
 * two: blanks right after a wrap are swallowed, while EndLine clears it so a line's leading blanks
 * stay.
 */
#include "TextLayout.h"

#include <utility>

namespace {
constexpr int kTabCells = 8;

TextCell Blank(int width) {
    TextCell c;
    c.ch.kind = PrinterChar::Ascii;
    c.ch.bytes[0] = ' ';
    c.width = width;
    return c;
}
} // namespace

TextLayout::TextLayout(int lineWidth, int narrow, LineSink sink)
    : lineWidth_(lineWidth), narrow_(narrow), sink_(std::move(sink)) {}

// Position i is the gap before line_[i]; the last gap after a blank or beside a wide cell wins.
std::size_t TextLayout::BreakPoint(const TextCell& next) const {
    for (std::size_t i = line_.size(); i > 0; --i) {
        const TextCell& before = line_[i - 1];
        const TextCell& after = i < line_.size() ? line_[i] : next;
        if (before.Blank() || before.Wide() || after.Wide())
            return i;
    }
    return 0;
}

void TextLayout::Wrap(std::size_t at) {
    std::vector<TextCell> rest(line_.begin() + static_cast<std::ptrdiff_t>(at), line_.end());
    line_.resize(at);
    while (!line_.empty() && line_.back().Blank())
        line_.pop_back();
    sink_(line_);
    std::size_t skip = 0;
    while (skip < rest.size() && rest[skip].Blank())
        ++skip;
    line_.assign(rest.begin() + static_cast<std::ptrdiff_t>(skip), rest.end());
    width_ = 0;
    for (const TextCell& c : line_)
        width_ += c.width;
    afterWrap_ = line_.empty();
}

void TextLayout::Put(const TextCell& cell) {
    if (cell.Blank() && afterWrap_)
        return;
    afterWrap_ = false;
    // A loop, since the kept rest can still overflow; an empty line takes any cell, even one wider
    // than the line. With width 10, one unit per cell, "hello worl" and then 'd': the break is at
    // 6, "hello" goes out and "worl" takes the 'd'.
    while (!line_.empty() && width_ + cell.width > lineWidth_) {
        if (cell.Blank()) {
            Wrap(line_.size()); // the blank is the break
            return;
        }
        const std::size_t at = BreakPoint(cell);
        Wrap(at > 0 ? at : line_.size()); // nowhere to break: the word is cut
    }
    // The line holds text again: a blank after it is the text's own.
    afterWrap_ = false;
    line_.push_back(cell);
    width_ += cell.width;
}

void TextLayout::Tab() {
    const int stop = kTabCells * narrow_;
    // At width 0 a tab gives eight blanks, never zero; with narrow 12 and width 36 it gives (96 -
    // 36) / 12 = 5.
    const int blanks = (stop - width_ % stop) / narrow_;
    for (int i = 0; i < blanks && !afterWrap_; ++i)
        Put(Blank(narrow_));
}

void TextLayout::EndLine() {
    while (!line_.empty() && line_.back().Blank())
        line_.pop_back();
    sink_(line_);
    line_.clear();
    width_ = 0;
    afterWrap_ = false;
}
