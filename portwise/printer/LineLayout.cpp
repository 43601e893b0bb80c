#include "LineLayout.h"

#include <algorithm>

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

LineLayout::LineLayout(const PrintModes& modes, Receipt& receipt, int paperDots)
    : modes_(modes), receipt_(receipt), paperDots_(paperDots) {}

int LineLayout::AreaLeft() const {
    return std::clamp(modes_.leftMargin, 0, paperDots_ - 24);
}

int LineLayout::AreaWidth() const {
    const int room = paperDots_ - AreaLeft();
    const int asked = modes_.areaWidth > 0 ? modes_.areaWidth : room;
    return std::clamp(asked, 24, room);
}

void LineLayout::RefreshCells() {
    areaWidth_ = AreaWidth();
    for (int wide = 0; wide < 2; ++wide) {
        const bool fontB = modes_.font == 1;
        int sx = modes_.scaleX, sy = modes_.scaleY;
        int spacing = modes_.rightSpacing;
        int underline = modes_.underline;
        if (wide) {
            if (modes_.chineseDoubleWidth)
                sx = std::max(sx, 2);
            if (modes_.chineseDoubleHeight)
                sy = std::max(sy, 2);
            spacing = modes_.chineseLeftSpacing + modes_.chineseRightSpacing;
            underline = std::max(underline, modes_.chineseUnderline);
        }
        const int glyphWidth = fontB ? (wide ? 17 : 9) : (wide ? 24 : 12);
        Cell& cell = cells_[wide];
        cell.width = static_cast<uint16_t>((glyphWidth + spacing) * sx);
        cell.height = static_cast<uint16_t>((fontB ? 17 : 24) * sy);
        cell.font = fontB ? 1 : 0;
        cell.flags =
            static_cast<uint8_t>((modes_.bold ? kGlyphBold : 0) |
                                 (modes_.reverse ? kGlyphReverse : 0) | (wide ? kGlyphWide : 0));
        cell.underline = static_cast<uint8_t>(underline);
        cell.scaleX = static_cast<uint8_t>(sx);
        cell.scaleY = static_cast<uint8_t>(sy);
        cell.key =
            static_cast<uint64_t>(cell.width) | static_cast<uint64_t>(cell.height) << 16 |
            static_cast<uint64_t>(cell.font) << 32 | static_cast<uint64_t>(cell.flags) << 40 |
            static_cast<uint64_t>(cell.underline) << 48 | static_cast<uint64_t>(cell.scaleX) << 52 |
            static_cast<uint64_t>(cell.scaleY) << 56;
    }
    cellsDirty_ = false;
}

void LineLayout::Begin() {
    if (!started_) {
        started_ = true;
        justification_ = modes_.justification;
    }
}

LineLayout::PendingRun& LineLayout::RunFor(const Cell& cell) {
    Begin();
    if (runs_.empty() || runs_.back().key != cell.key || runs_.back().end != x_) {
        PendingRun pending;
        pending.key = cell.key;
        pending.end = x_;
        TextRun& run = pending.run;
        run.x = static_cast<int16_t>(x_);
        run.cellWidth = cell.width;
        run.height = cell.height;
        run.font = cell.font;
        run.flags = cell.flags;
        run.underline = cell.underline;
        run.scaleX = cell.scaleX;
        run.scaleY = cell.scaleY;
        run.first = static_cast<uint32_t>(receipt_.text.size());
        runs_.push_back(pending);
    }
    return runs_.back();
}

std::size_t LineLayout::PlaceAscii(const uint8_t* text, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        if (cellsDirty_)
            RefreshCells();
        const Cell& cell = cells_[0];
        if (cell.width > areaWidth_)
            return size; // wider than the whole print area: nothing of it can print
        const std::size_t fit = static_cast<std::size_t>((areaWidth_ - x_) / cell.width);
        if (fit == 0)
            return done; // the line is full
        const std::size_t n = std::min(fit, size - done);
        PendingRun& pending = RunFor(cell);
        receipt_.text.append(reinterpret_cast<const char*>(text + done), n);
        pending.run.count += static_cast<uint32_t>(n);
        x_ += static_cast<int>(n) * cell.width;
        pending.end = x_;
        done += n;
    }
    return done;
}

bool LineLayout::PlaceChar(char32_t code, bool wide) {
    if (cellsDirty_)
        RefreshCells();
    const Cell& cell = cells_[wide ? 1 : 0];
    if (x_ + cell.width > areaWidth_)
        return cell.width > areaWidth_; // too wide for the whole area: it can never print
    PendingRun& pending = RunFor(cell);
    AppendUtf8(receipt_.text, code);
    ++pending.run.count;
    x_ += cell.width;
    pending.end = x_;
    return true;
}

void LineLayout::Tab(const std::vector<int>& stops) {
    const int column = ((modes_.font == 1 ? 9 : 12) + modes_.rightSpacing) * modes_.scaleX;
    for (int stop : stops) {
        const int pos = stop * column;
        if (pos <= x_)
            continue;
        if (pos > AreaWidth())
            return; // past the last tab stop that fits: ignored
        Begin();
        receipt_.text.append(static_cast<std::size_t>(std::max(1, (pos - x_) / column)), ' ');
        x_ = pos;
        return;
    }
}

void LineLayout::MoveTo(int x) {
    if (x >= 0 && x <= AreaWidth()) {
        x_ = x;
        started_ = true;
    }
}

int LineLayout::Print(int y) {
    int height = 0;
    for (const auto& pending : runs_)
        height = std::max<int>(height, pending.run.height);
    if (started_) {
        int offset = AreaLeft();
        const int room = std::max(0, AreaWidth() - x_);
        if (justification_ == 1)
            offset += room / 2;
        else if (justification_ == 2)
            offset += room;
        for (const auto& pending : runs_) {
            TextRun run = pending.run;
            run.x = static_cast<int16_t>(run.x + offset);
            run.y = y + height - run.height;
            // Cells beyond the print head are not printed.
            const int room = paperDots_ - run.x;
            if (static_cast<int>(run.count * run.cellWidth) > room)
                run.count = room > 0 ? static_cast<uint32_t>(room / run.cellWidth) : 0;
            if (run.count > 0)
                receipt_.runs.push_back(run);
        }
    }
    receipt_.text.push_back('\n');
    ++receipt_.lines;
    start_ = receipt_.text.size();
    runs_.clear();
    x_ = 0;
    started_ = false;
    return height;
}

void LineLayout::TextAppended() {
    start_ = receipt_.text.size();
}

void LineLayout::Clear() {
    cellsDirty_ = true;
    runs_.clear();
    receipt_.text.resize(start_); // the buffer's line is dropped
    x_ = 0;
    started_ = false;
}

void LineLayout::MovedToNextReceipt() {
    for (auto& pending : runs_)
        pending.run.first -= static_cast<uint32_t>(start_);
    start_ = 0;
}
