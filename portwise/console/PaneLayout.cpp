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
    lines_.append(QString());
}

void PaneLayout::Reset(int columns) {
    columns_ = std::max(2, columns);
    lines_.clear();
    lines_.append(QString());
    col_ = 0;
}

int PaneLayout::CharColumns(char32_t c) {
    return IsWide(c) ? 2 : 1;
}

void PaneLayout::NewLine() {
    lines_.append(QString());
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

void PaneLayout::AppendLatin1(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Printable ASCII is by far the most common case: no temporary string.
    if (u >= 0x20 && u < 0x7F && u != ' ' && col_ < columns_) {
        lines_.last().append(QLatin1Char(c));
        ++col_;
        return;
    }
    AppendChar(u);
}

void PaneLayout::AppendChar(char32_t c) {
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
    QString& line = lines_.last();
    if (c == ' ') {
        // A blank fills the line and may hang one column past it; after that it starts a line.
        if (col_ > columns_)
            NewLine();
        lines_.last().append(QLatin1Char(' '));
        ++col_;
        return;
    }
    const int w = CharColumns(c);
    if (col_ + w > columns_) {
        // Move the word being written to the next line when the line has an earlier blank.
        const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
        QString word;
        if (blank >= 0 && blank + 1 < line.size()) {
            word = line.mid(blank + 1);
            line.truncate(blank + 1);
        }
        NewLine();
        if (!word.isEmpty()) {
            int wordCols = 0;
            for (auto it = word.cbegin(); it != word.cend(); ++it)
                wordCols += it->isLowSurrogate() ? 0 : CharColumns(it->unicode());
            if (wordCols + w <= columns_) {
                lines_.last() = word;
                col_ = wordCols;
            } else {
                // The word alone is longer than a line: it stays cut where it was.
                lines_[lines_.size() - 2].append(word);
            }
        }
    }
    if (QChar::requiresSurrogates(c)) {
        lines_.last().append(QChar(QChar::highSurrogate(c)));
        lines_.last().append(QChar(QChar::lowSurrogate(c)));
    } else {
        lines_.last().append(QChar(static_cast<char16_t>(c)));
    }
    col_ += w;
}
