/*
 * Lays out one pending print line: ASCII text, single characters in normal or wide cells, and
 * raster images are placed at the position x_ inside the print area. Same-styled cells that follow
 * each other are grouped into runs, and the UTF-8 text of all runs is kept in one string, text_,
 * in run order. Cell sizes are cached from the print modes and recomputed whenever cellsDirty_ is
 * set. PrintMarks justifies the line, writes its runs and rasters into a Receipt together with a
 * plain-text rendering laid out in Font A columns, and then empties the line for the next one.
 */
#include "LineLayout.h"

#include "BitImages.h"

#include <algorithm>

namespace {

// Encodes one code point as 1 to 4 UTF-8 bytes; for example U+00E9 gives 0xC3 0xA9.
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

// The .txt keeps horizontal positions in columns of Font A.
constexpr int kTextColumn = 12;

// Byte offset of the character after n characters of UTF-8 text from pos.
std::size_t SkipChars(const std::string& text, std::size_t pos, uint32_t n) {
    // Stops at the end of the text, so asking for more characters than remain returns text.size().
    for (uint32_t i = 0; i < n && pos < text.size(); ++i)
        NextUtf8(text, pos);
    return pos;
}

} // namespace

LineLayout::LineLayout(const PrintModes& modes, int paperDots)
    : modes_(modes), paperDots_(paperDots) {}

int LineLayout::AreaLeft() const {
    // The margin is clamped so that at least 24 dots stay to its right; with 576 dots of paper, a
    // margin of 600 becomes 552.
    return std::clamp(modes_.leftMargin, 0, paperDots_ - 24);
}

int LineLayout::AreaWidth() const {
    const int room = paperDots_ - AreaLeft();
    // A width of zero or less means the rest of the paper; with 576 dots and a left edge of 64,
    // room is 512, so 600 gives 512 and 10 gives the minimum of 24.
    const int asked = modes_.areaWidth > 0 ? modes_.areaWidth : room;
    return std::clamp(asked, 24, room);
}

void LineLayout::RefreshCells() {
    areaLeft_ = AreaLeft();
    areaWidth_ = AreaWidth();
    // cells_[0] is the normal cell and cells_[1] the wide one; the wide cell raises the double
    // sizes to at least 2, uses the Chinese left plus right spacing, and takes the larger
    // underline.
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
        const int glyphWidth = GlyphWidth(fontB ? 1 : 0, wide);
        Cell& cell = cells_[wide];
        // Spacing is scaled along with the glyph; a 12-dot glyph with 2 dots of spacing at scale 2
        // gives a 28-dot cell.
        cell.width = static_cast<uint16_t>((glyphWidth + spacing) * sx);
        cell.height = static_cast<uint16_t>(GlyphHeight(fontB ? 1 : 0) * sy);
        cell.font = fontB ? 1 : 0;
        cell.flags =
            static_cast<uint8_t>((modes_.bold ? kGlyphBold : 0) |
                                 (modes_.reverse ? kGlyphReverse : 0) | (wide ? kGlyphWide : 0));
        cell.underline = static_cast<uint8_t>(underline);
        cell.scaleX = static_cast<uint8_t>(sx);
        cell.scaleY = static_cast<uint8_t>(sy);
        // Packs every field into one integer so that runs can be matched by a single compare:
        // width in bits 0-15, height 16-31, font from 32, flags from 40, underline 48-51, scaleX
        // 52-55, scaleY from 56.
        cell.key =
            static_cast<uint64_t>(cell.width) | static_cast<uint64_t>(cell.height) << 16 |
            static_cast<uint64_t>(cell.font) << 32 | static_cast<uint64_t>(cell.flags) << 40 |
            static_cast<uint64_t>(cell.underline) << 48 | static_cast<uint64_t>(cell.scaleX) << 52 |
            static_cast<uint64_t>(cell.scaleY) << 56;
    }
    // Placement skips the recomputation until something sets the flag again, as Clear does.
    cellsDirty_ = false;
}

LineLayout::PendingRun& LineLayout::RunFor(const Cell& cell) {
    Begin();
    // A new run starts when the style differs or when x_ has moved away from the last run's end (a
    // tab or MoveTo), because a run's cells must follow on from run.x without gaps; run.first
    // marks where its characters begin in text_.
    if (runs_.empty() || runs_.back().key != cell.key || runs_.back().end != x_) {
        PendingRun& pending = runs_.emplace_back();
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
        run.first = static_cast<uint32_t>(text_.size());
    }
    return runs_.back();
}

void LineLayout::RemoveMarks(int from, int to) {
    // The cells outside [from, to) stay, regrouped into runs over a fresh text.
    std::vector<PendingRun> kept;
    std::string text;
    for (const auto& pending : runs_) {
        const TextRun& run = pending.run;
        std::size_t pos = run.first;
        bool open = false;
        for (uint32_t i = 0; i < run.count; ++i) {
            const std::size_t at = pos;
            NextUtf8(text_, pos);
            const int left = run.x + static_cast<int>(i) * run.cellWidth;
            if (left < to && left + run.cellWidth > from) {
                open = false;
                continue;
            }
            if (!open) {
                PendingRun piece = pending;
                piece.run.x = static_cast<int16_t>(left);
                piece.run.first = static_cast<uint32_t>(text.size());
                piece.run.count = 0;
                kept.push_back(piece);
                open = true;
            }
            text.append(text_, at, pos - at);
            ++kept.back().run.count;
            kept.back().end = left + run.cellWidth;
        }
    }
    runs_.swap(kept);
    text_.swap(text);
    // An image that overlaps the range at all is removed whole.
    std::erase_if(images_, [&](const PendingImage& image) {
        return image.mark.x < to && image.mark.x + image.width > from;
    });
    // reach_ becomes the right end of whatever is left.
    reach_ = 0;
    for (const auto& pending : runs_)
        reach_ = std::max(reach_, pending.end);
    for (const auto& image : images_)
        reach_ = std::max(reach_, image.mark.x + image.width);
}

std::size_t LineLayout::PlaceAscii(const uint8_t* text, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        if (cellsDirty_)
            RefreshCells();
        const Cell& cell = cells_[0];
        // Reporting everything as done keeps the caller from retrying text that can never print.
        if (cell.width > areaWidth_)
            return size; // wider than the whole print area: nothing of it can print
        // Whole cells left on the line; with an area of 512, x_ at 500 and 12-dot cells, one fits,
        // and a result below size tells the caller that the line is full.
        const std::size_t fit = static_cast<std::size_t>((areaWidth_ - x_) / cell.width);
        if (fit == 0)
            return done; // the line is full
        const std::size_t n = std::min(fit, size - done);
        const int end = x_ + static_cast<int>(n) * cell.width;
        Overprint(x_, end);
        PendingRun& pending = RunFor(cell);
        text_.append(reinterpret_cast<const char*>(text + done), n);
        pending.run.count += static_cast<uint32_t>(n);
        x_ = end;
        pending.end = x_;
        reach_ = std::max(reach_, x_);
        done += n;
    }
    return done;
}

bool LineLayout::PlaceChar(char32_t code, bool wide) {
    if (cellsDirty_)
        RefreshCells();
    const Cell& cell = cells_[wide ? 1 : 0];
    // false means the line is full; true means the character was dropped because it never fits.
    if (x_ + cell.width > areaWidth_)
        return cell.width > areaWidth_; // too wide for the whole area: it can never print
    Overprint(x_, x_ + cell.width);
    PendingRun& pending = RunFor(cell);
    AppendUtf8(text_, code);
    ++pending.run.count;
    x_ += cell.width;
    pending.end = x_;
    reach_ = std::max(reach_, x_);
    return true;
}

bool LineLayout::PlaceImage(RasterMark image, int width) {
    if (cellsDirty_)
        RefreshCells();
    // What reaches past the print area's right edge is left out, as printers do.
    if (!KeepLeft(image, width, areaWidth_ - x_))
        return false;
    Overprint(x_, x_ + width);
    Begin();
    image.x = static_cast<int16_t>(x_);
    images_.push_back({std::move(image), width});
    x_ += width;
    reach_ = std::max(reach_, x_);
    return true;
}

void LineLayout::Tab(const std::vector<int>& stops) {
    // The column width comes from the current modes rather than the cell cache; with 12-dot
    // columns, stop 8 lies at dot 96.
    const int column = (GlyphWidth(modes_.font, false) + modes_.rightSpacing) * modes_.scaleX;
    for (int stop : stops) {
        const int pos = stop * column;
        // The first stop past x_ is used, and if it lies beyond the area, the tab is ignored even
        // if later stops follow.
        if (pos <= x_)
            continue;
        if (pos > AreaWidth())
            return; // past the last tab stop that fits: ignored
        Begin();
        x_ = pos;
        return;
    }
}

void LineLayout::MoveTo(int x) {
    // Positions outside [0, AreaWidth()] leave x_ unchanged.
    if (x >= 0 && x <= AreaWidth()) {
        x_ = x;
        started_ = true;
    }
}

int LineLayout::PrintMarks(int y, Receipt& receipt) {
    if (cellsDirty_)
        RefreshCells();
    // The line is as tall as its tallest mark, and each mark is set on the bottom (y + height -
    // its own height).
    int height = 0;
    for (const auto& pending : runs_)
        height = std::max<int>(height, pending.run.height);
    for (const auto& image : images_)
        height = std::max(height, image.mark.height * image.mark.scaleY);
    const int offset = Justified(areaLeft_, areaWidth_, x_, justification_);

    // Left to right, each mark's text at its column.
    int column = 0;
    std::string& text = receipt.text;
    auto pad = [&](int x) {
        // The text column is the dot position divided by 12, so x 60 pads up to column 5; column
        // never goes back, so overlapping marks simply follow each other.
        const int at = x / kTextColumn;
        if (at > column)
            text.append(static_cast<std::size_t>(at - column), ' ');
        column = std::max(column, at);
    };
    auto emitRun = [&](const PendingRun& pending, std::size_t byteEnd) {
        const int x = pending.run.x + offset;
        uint32_t count = pending.run.count;
        // Cells beyond the print head are not printed.
        const int paperRoom = paperDots_ - x;
        // Cells that go past the paper are cut; at x 540 with 576 dots and 24-dot cells, 3 cells
        // (72 dots) shrink to 1, and byteEnd moves to just after that one character.
        if (static_cast<int>(count * pending.run.cellWidth) > paperRoom) {
            count = paperRoom > 0 ? static_cast<uint32_t>(paperRoom / pending.run.cellWidth) : 0;
            byteEnd = SkipChars(text_, pending.run.first, count);
        }
        if (count == 0)
            return;
        pad(x);
        TextRun& run = receipt.runs.emplace_back(pending.run);
        run.x = static_cast<int16_t>(x);
        run.y = y + height - run.height;
        run.count = count;
        run.first = static_cast<uint32_t>(text.size());
        text.append(text_.data() + pending.run.first, byteEnd - pending.run.first);
        // A wide character takes two text columns.
        column += static_cast<int>(count) * ((run.flags & kGlyphWide) ? 2 : 1);
    };
    auto emitImage = [&](const PendingImage& pending) {
        RasterMark image = pending.mark;
        image.x = static_cast<int16_t>(image.x + offset);
        image.y = y + height - image.height * image.scaleY;
        // An image shows in the text as a label with its width and its scaled height.
        const std::string label = "[image " + std::to_string(pending.width) + "x" +
                                  std::to_string(image.height * image.scaleY) + "]";
        pad(image.x);
        text += label;
        column += static_cast<int>(label.size());
        receipt.rasters.push_back(std::move(image));
    };
    // A run's characters end where the next run's begin (text_ keeps them in order).
    auto byteEnd = [&](std::size_t i) {
        // This relies on text_ holding the runs' characters in run order, which RemoveMarks keeps
        // by rebuilding the text in that order.
        return i + 1 < runs_.size() ? runs_[i + 1].run.first : text_.size();
    };
    // The fast path is taken when there are no images and the runs are already sorted by x.
    // Otherwise the index records are stable-sorted by x; at the same x, runs come before images
    // because they are pushed first.
    const bool ordered = images_.empty() && std::is_sorted(runs_.begin(), runs_.end(),
                                                           [](const auto& a, const auto& b) {
                                                               return a.run.x < b.run.x;
                                                           });
    if (ordered) { // the usual line: nothing to sort
        for (std::size_t i = 0; i < runs_.size(); ++i)
            emitRun(runs_[i], byteEnd(i));
    } else {
        marks_.clear();
        for (std::size_t i = 0; i < runs_.size(); ++i)
            marks_.push_back({runs_[i].run.x, i, false});
        for (std::size_t i = 0; i < images_.size(); ++i)
            marks_.push_back({images_[i].mark.x, i, true});
        std::stable_sort(marks_.begin(), marks_.end(),
                         [](const Mark& a, const Mark& b) { return a.x < b.x; });
        for (const auto& mark : marks_) {
            if (mark.image)
                emitImage(images_[mark.index]);
            else
                emitRun(runs_[mark.index], byteEnd(mark.index));
        }
    }
    text.push_back('\n');
    ++receipt.lines;
    // Resets the pending marks so the next line starts empty.
    Empty();
    return height;
}

void LineLayout::Clear() {
    // Marks the cells stale so the next placement reads the modes again.
    cellsDirty_ = true;
    Empty();
}

std::string LineLayout::PendingText() const {
    // Returns the text of the pending runs in x order; images add nothing to it.
    std::vector<const PendingRun*> order;
    for (const auto& pending : runs_)
        order.push_back(&pending);
    std::stable_sort(order.begin(), order.end(),
                     [](const PendingRun* a, const PendingRun* b) { return a->run.x < b->run.x; });
    std::string text;
    for (const PendingRun* pending : order)
        text.append(text_, pending->run.first,
                    SkipChars(text_, pending->run.first, pending->run.count) - pending->run.first);
    return text;
}
