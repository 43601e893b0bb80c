#pragma once
// Paints a Receipt the way a thermal head prints it: one bit a dot at 203 dpi, black on white,
// character cells from a fixed bitmap font (WenQuanYi Micro Hei Mono, crisp without
// antialiasing) magnified dot by dot, raster images dot for dot.
//
// Needs a QGuiApplication (fonts). One renderer per thread; PrepareFonts() once on the
// application's thread before renderers are used on others.

#include "Receipt.h"

#include <QFont>
#include <QImage>

class QPainter;

#include <cstdint>
#include <string>
#include <unordered_map>

class ReceiptRenderer {
public:
    ReceiptRenderer();

    // Loads the printer's font into the application. Call once, on the application's thread.
    static void PrepareFonts();

    // widthDots x max(lengthDots, 8) dots, QImage::Format_Mono with colour 0 white, 1 black.
    QImage Render(const Receipt& receipt);

    // Writes the PNG through a temporary file, so a reader never sees half of it.
    static bool SavePng(const QImage& image, const std::string& path, std::string& error);

private:
    void PaintCell(QPainter& p, const GlyphMark& cell);
    const QImage& Glyph(char32_t code, int font, bool wide, bool bold, bool white);

    QFont fonts_[2];
    QImage band_; // painted on, a band at a time
    std::unordered_map<uint64_t, QImage> cache_;
};
