#pragma once
// The printer's picture formats turned into raster marks (rows, most significant bit leftmost,
// 1 = black): column format (ESC *, FS q, GS ( L column graphics), row format (GS ( L raster
// graphics) and a symbol's modules (barcodes, 2D codes).

#include "BarcodeSymbols.h"
#include "Receipt.h"

#include <cstddef>
#include <cstdint>

// A picture ready to print: its mark (x, y set when it prints) and its width in dots.
struct Picture {
    RasterMark mark;
    int width = 0;
    int Height() const { return mark.height * mark.scaleY; }
    std::size_t Bytes() const { return mark.bits.size(); }
};

// columns columns of bytesPerColumn bytes each, top to bottom, most significant bit at the top.
Picture FromColumns(const uint8_t* data, int columns, int bytesPerColumn, int scaleX, int scaleY);
// height rows of (width + 7) / 8 bytes.
Picture FromRows(const uint8_t* data, int width, int height, int scaleX, int scaleY);
// Every module moduleWidth dots wide; row r rowHeight dots high.
Picture FromModules(const SymbolModules& symbol, int moduleWidth, int rowHeight);
// Keeps the left part of a picture width dots wide that fits in maxWidth dots (whole columns of
// its own dots); false when not one column fits.
bool KeepLeft(RasterMark& mark, int& width, int maxWidth);
