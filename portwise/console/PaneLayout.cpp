#include "PaneLayout.h"

#include <algorithm>

namespace {
constexpr int kTabStop = 8;

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}
} // namespace

PaneLayout::PaneLayout(int columns) : columns_(std::max(2, columns)) {
    line_.reserve(static_cast<std::size_t>(columns_) + 8);
}

void PaneLayout::Reset(int columns) {
    columns_ = std::max(2, columns);
    done_.clear();
    line_.clear();
    col_ = 0;
}

QString PaneLayout::Text() const {
    if (done_.isEmpty())
        return Line();
    return done_.join(QLatin1Char('\n')) + QLatin1Char('\n') + Line();
}

int PaneLayout::CharColumns(char32_t c) {
    return IsWide(c) ? 2 : 1;
}

void PaneLayout::NewLine() {
    done_.append(Line());
    line_.clear();
    col_ = 0;
}

void PaneLayout::Append(const QString& text) {
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            AppendChar(QChar::surrogateToUcs4(*it, *(it + 1)));
            ++it;
        } else {
            AppendChar(it->unicode());
        }
    }
}

void PaneLayout::AppendChar(char32_t c) {
    // One column that fits: the common case, also for the upper half of a one-byte code page.
    if (col_ < columns_ && ((c > 0x20 && c < 0x7F) || (c > 0xA0 && c < 0x1100))) {
        line_.push_back(static_cast<char16_t>(c));
        ++col_;
        return;
    }
    if (c == '\n') {
        NewLine();
        return;
    }
    if (c == '\t') {
        const int spaces = kTabStop - col_ % kTabStop;
        for (int i = 0; i < spaces; ++i)
            AppendChar(' ');
        return;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return; // control characters show nothing
    if (c == ' ') {
        // A blank fills the line and may hang one column past it; after that it starts a line.
        if (col_ > columns_)
            NewLine();
        line_.push_back(u' ');
        ++col_;
        return;
    }
    const int w = CharColumns(c);
    if (col_ + w > columns_)
        Wrap(w);
    if (QChar::requiresSurrogates(c)) {
        line_.push_back(QChar::highSurrogate(c));
        line_.push_back(QChar::lowSurrogate(c));
    } else {
        line_.push_back(static_cast<char16_t>(c));
    }
    col_ += w;
}

void PaneLayout::Wrap(int width) {
    // Move the word being written to the next line when the line has an earlier blank.
    const std::size_t blank = line_.rfind(u' ');
    std::u16string word;
    if (blank != std::u16string::npos && blank + 1 < line_.size()) {
        word = line_.substr(blank + 1);
        line_.resize(blank + 1);
    }
    NewLine();
    if (word.empty())
        return;
    int wordCols = 0;
    for (char16_t u : word)
        wordCols += QChar::isLowSurrogate(u) ? 0 : CharColumns(u);
    if (wordCols + width <= columns_) {
        line_ = word;
        col_ = wordCols;
    } else {
        // The word alone is longer than a line: it stays cut where it was.
        done_.last().append(QString::fromUtf16(word.data(), static_cast<qsizetype>(word.size())));
    }
}
