#pragma once
// One printed receipt as the print head laid it out: every character cell and raster image at
// its place on the paper, in dots (203 dpi, 8 dots a millimetre), plus what else happened to
// the paper (the cut, drawer kicks). Built by EscPosInterpreter, painted by ReceiptRenderer.
// A plain value: no Qt, no I/O.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int kDotsPerMm = 8;

enum class CutKind : uint8_t { None, Full, Partial };

// Why the receipt ended.
enum class ReceiptEnd : uint8_t {
    Open,      // not ended yet
    Cut,       // a cut command
    MaxLength, // the paper reached the longest receipt the printer keeps in one piece
    Silence,   // no byte arrived for a while
    StreamEnd, // the connection closed or the printer stopped
};

enum GlyphFlags : uint8_t {
    kGlyphBold = 1,
    kGlyphReverse = 2, // white on black
    kGlyphWide = 4,    // a double-byte (Chinese) character: a full-width cell
};

// The font's cell in dots: Font A (0) 12 x 24 (24 x 24 for a Chinese character), Font B (1)
// 9 x 17 (17 x 17).
constexpr int GlyphWidth(int font, bool wide) {
    return font == 1 ? (wide ? 17 : 9) : (wide ? 24 : 12);
}
constexpr int GlyphHeight(int font) {
    return font == 1 ? 17 : 24;
}

// One character cell. The glyph is the font's cell (Font A 12 x 24 dots, Font B 9 x 17; twice
// as wide when kGlyphWide) magnified scaleX x scaleY and drawn at (x, y); width is the cell
// with its character spacing, which underline and reverse also cover.
struct GlyphMark {
    char32_t code = 0;
    int32_t y = 0;
    int16_t x = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t font = 0; // 0 Font A, 1 Font B
    uint8_t flags = 0;
    uint8_t underline = 0; // dots thick: 0, 1 or 2
    uint8_t scaleX = 1;
    uint8_t scaleY = 1;
};

// The next character of UTF-8 text at pos (advanced past it).
inline char32_t NextUtf8(const std::string& text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t c = lead & (0x3F >> extra);
    for (int i = 0; i < extra && pos < text.size(); ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    return c;
}

// Character cells of one style side by side on one line: count cells whose characters stand in
// the receipt's text from byte `first` on, cell i at x + i * cellWidth. A receipt keeps its
// text once, as UTF-8, and a few of these a line.
struct TextRun {
    int32_t y = 0;
    int16_t x = 0;
    uint16_t cellWidth = 0;
    uint16_t height = 0;
    uint8_t font = 0;
    uint8_t flags = 0;
    uint8_t underline = 0;
    uint8_t scaleX = 1;
    uint8_t scaleY = 1;
    uint32_t first = 0;
    uint32_t count = 0;

    GlyphMark Cell(char32_t code, uint32_t i) const {
        return {code,      y,         static_cast<int16_t>(x + i * cellWidth),
                cellWidth, height,    font,
                flags,     underline, scaleX,
                scaleY};
    }
};

// A raster image: rows of widthBytes bytes, most significant bit leftmost, 1 = black; each dot
// drawn scaleX x scaleY. Dots beyond the print area are cut off by the renderer.
struct RasterMark {
    int32_t y = 0;
    int16_t x = 0;
    uint16_t widthBytes = 0;
    uint16_t height = 0;
    uint8_t scaleX = 1;
    uint8_t scaleY = 1;
    std::vector<uint8_t> bits;
};

// Drawer kicks a receipt lists; beyond these they are only counted.
constexpr std::size_t kListedKicks = 4;

struct DrawerKick {
    int pin = 2; // connector pin 2 or 5
    int onMs = 0;
    int offMs = 0;
};

struct Receipt {
    int widthDots = 576;
    int lengthDots = 0;        // paper used, top to the last feed
    std::vector<TextRun> runs; // line by line, top to bottom
    std::vector<RasterMark> rasters;
    // The printed lines as UTF-8, each ended by a line feed; a raster image as "[image WxH]".
    std::string text;
    uint32_t lines = 0;
    CutKind cut = CutKind::None;
    ReceiptEnd end = ReceiptEnd::Open;
    std::vector<DrawerKick> kicks; // the first kListedKicks
    uint64_t kickCount = 0;
    // Characters printed in a code page this printer does not know (ESC t), by page.
    std::vector<std::pair<int, uint64_t>> unknownPages;
    uint64_t commands = 0; // commands carried out
    uint64_t skipped = 0;  // known commands without effect here, skipped by their length
    uint64_t unknown = 0;  // commands this printer does not know
    uint64_t replyBytes = 0;

    // Whether paper came out: something was printed or fed, or the paper was cut.
    bool HasPaper() const { return lengthDots > 0 || cut != CutKind::None; }
    // Whether anything black was printed.
    bool HasInk() const {
        for (const auto& run : runs)
            if ((run.flags & kGlyphReverse) || run.underline > 0 || HasGlyph(run))
                return true;
        for (const auto& raster : rasters)
            for (uint8_t b : raster.bits)
                if (b != 0)
                    return true;
        return false;
    }
    // Whether the receipt gets a picture: paper came out with ink on it, or a drawer kick.
    bool WantsPicture() const { return HasPaper() && (kickCount > 0 || HasInk()); }
    void AddKick(const DrawerKick& kick) {
        if (kicks.size() < kListedKicks)
            kicks.push_back(kick);
        ++kickCount;
    }
    // Every character cell, in order.
    std::vector<GlyphMark> Glyphs() const {
        std::vector<GlyphMark> cells;
        for (const auto& run : runs) {
            std::size_t pos = run.first;
            for (uint32_t i = 0; i < run.count; ++i)
                cells.push_back(run.Cell(NextUtf8(text, pos), i));
        }
        return cells;
    }
    bool HasGlyph(const TextRun& run) const {
        for (std::size_t pos = run.first, i = 0; i < run.count; ++i)
            if (NextUtf8(text, pos) != U' ')
                return true;
        return false;
    }
    std::vector<std::string> TextLines() const {
        std::vector<std::string> split;
        for (std::size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
            split.push_back(text.substr(at, nl - at));
        return split;
    }
};
