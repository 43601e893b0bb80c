/*
 * Turns column-format bytes, row-format bytes and a symbol's modules into Pictures whose mark
 * holds rows of bits, and crops a mark to a width. Each builder starts from Blank, which zeroes a
 * buffer of whole bytes per row and sets the printed width to dots times scaleX; dots then go in
 * through SetDot. KeepLeft rewrites a mark in place and updates the caller's width.
 */
#include "BitImages.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows round up to whole bytes: width 10 gives 2 bytes a row.
Picture Blank(int width, int height, int scaleX, int scaleY) {
    Picture p;
    p.mark.widthBytes = static_cast<uint16_t>((width + 7) / 8);
    p.mark.height = static_cast<uint16_t>(height);
    p.mark.scaleX = static_cast<uint8_t>(scaleX);
    p.mark.scaleY = static_cast<uint8_t>(scaleY);
    p.mark.bits.assign(static_cast<std::size_t>(p.mark.widthBytes) * height, 0);
    p.width = width * scaleX;
    return p;
}

// Not bounds-checked: x must be below widthBytes * 8 and y below height.
void SetDot(RasterMark& m, int x, int y) {
    m.bits[static_cast<std::size_t>(y) * m.widthBytes + x / 8] |=
        static_cast<uint8_t>(0x80 >> (x % 8));
}

} // namespace

Picture FromColumns(const uint8_t* data, int columns, int bytesPerColumn, int scaleX, int scaleY) {
    Picture p = Blank(columns, bytesPerColumn * 8, scaleX, scaleY);
    for (int x = 0; x < columns; ++x)
        for (int b = 0; b < bytesPerColumn; ++b) {
            // A column's bytes are adjacent; bit 0x80 of byte b is dot row b * 8.
            const uint8_t byte = data[static_cast<std::size_t>(x) * bytesPerColumn + b];
            // A zero byte skips the bit loop.
            for (int bit = 0; bit < 8 && byte; ++bit)
                if (byte & (0x80 >> bit))
                    SetDot(p.mark, x, b * 8 + bit);
        }
    return p;
}

Picture FromRows(const uint8_t* data, int width, int height, int scaleX, int scaleY) {
    Picture p = Blank(width, height, scaleX, scaleY);
    // Reads exactly widthBytes * height bytes from data.
    std::memcpy(p.mark.bits.data(), data, p.mark.bits.size());
    // Width 10: spare is 6, and 0xFF << 6 keeps the two leftmost bits of each row's last byte.
    const int spare = p.mark.widthBytes * 8 - width; // dots past the width print nothing
    if (spare > 0)
        for (int y = 0; y < height; ++y)
            p.mark.bits[static_cast<std::size_t>(y + 1) * p.mark.widthBytes - 1] &=
                static_cast<uint8_t>(0xFF << spare);
    return p;
}

Picture FromModules(const SymbolModules& symbol, int moduleWidth, int rowHeight) {
    // Scale 1: module size is applied in the dots themselves.
    Picture p = Blank(symbol.width * moduleWidth, symbol.rows * rowHeight, 1, 1);
    for (int row = 0; row < symbol.rows; ++row)
        for (int col = 0; col < symbol.width; ++col)
            if (symbol.Dark(row, col))
                for (int dy = 0; dy < rowHeight; ++dy)
                    for (int dx = 0; dx < moduleWidth; ++dx)
                        SetDot(p.mark, col * moduleWidth + dx, row * rowHeight + dy);
    return p;
}

bool KeepLeft(RasterMark& mark, int& width, int maxWidth) {
    if (width <= maxWidth)
        return width > 0;
    const int scaleX = std::max<int>(mark.scaleX, 1);
    // Counted in unscaled dots: maxWidth 100 and scaleX 3 keep 33 columns, and width becomes 99.
    const int columns = maxWidth / scaleX;
    if (columns <= 0)
        return false;
    const int widthBytes = (columns + 7) / 8;
    std::vector<uint8_t> kept(static_cast<std::size_t>(widthBytes) * mark.height);
    for (int y = 0; y < mark.height; ++y) {
        uint8_t* row = kept.data() + static_cast<std::size_t>(y) * widthBytes;
        // Reads with the old row stride, writes with the new, narrower one.
        std::memcpy(row, mark.bits.data() + static_cast<std::size_t>(y) * mark.widthBytes,
                    static_cast<std::size_t>(widthBytes));
        if (const int spare = widthBytes * 8 - columns; spare > 0)
            row[widthBytes - 1] &= static_cast<uint8_t>(0xFF << spare);
    }
    mark.bits.swap(kept);
    mark.widthBytes = static_cast<uint16_t>(widthBytes);
    width = columns * scaleX;
    return true;
}
