#pragma once
// The ESC/POS commands the drivers send, each appended whole to a byte string.

#include <cstdint>
#include <string>

namespace EscPos {

// ESC @: initialise the printer (modes, margins, code table back to their defaults).
void Initialize(std::string& out);
// ESC J: print what is buffered and feed units (any number: split into commands of 255).
void Feed(std::string& out, int units);
// GS V 65/66 n: feed to the cutter plus n units (at most 255), then cut.
void Cut(std::string& out, bool full, int extraUnits);
// ESC p: a pulse on the drawer connector pin (2 or 5), on and off times in ms (2 ms steps).
void DrawerKick(std::string& out, int pin, int onMs, int offMs);
// GS L: the left margin in dots.
void LeftMargin(std::string& out, int dots);
// The picture commands' data never holds DLE DC4 or DLE ENQ, which a printer would act on: such
// a DLE (10h) is sent white, one dot less.
// GS v 0: a raster band, rows of widthBytes bytes (MSB leftmost, 1 black).
void RasterBand(std::string& out, int widthBytes, int rows, const uint8_t* bits);
// ESC * 0: one 8-pin bit image line of columns (bit 7 the top pin, 1 black).
void BitImageLine(std::string& out, int columns, const uint8_t* columnBytes);
// ESC t: the character code table for bytes 0x80-0xFF.
void CodeTable(std::string& out, int table);
// ESC M: Font A (0) or Font B (1).
void Font(std::string& out, int font);
// FS & and FS .: double-byte (GBK) characters on and off.
void ChineseOn(std::string& out);
void ChineseOff(std::string& out);

constexpr int kMaxFeedPerCommand = 255;
constexpr int kMaxCutFeed = 255;

} // namespace EscPos
