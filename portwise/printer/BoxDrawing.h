#pragma once
// Box-drawing (U+2500-U+257F) and block characters (U+2580-U+259F) drawn as a printer's
// character generator has them: lines run to the cell's edges, so borders made of them join
// with their neighbours, and blocks and shades fill the whole cell.

#include <QColor>
#include <QRect>

class QPainter;

// Paints code into the glyph cell (in dots, magnified sx x sy). False when it is no box-drawing
// or block character (then nothing is painted).
bool PaintBoxCharacter(QPainter& p, char32_t code, const QRect& cell, int sx, int sy,
                       const QColor& ink);
