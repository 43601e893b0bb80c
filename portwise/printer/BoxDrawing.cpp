#include "BoxDrawing.h"

#include <QPainter>

#include <algorithm>
#include <string_view>

namespace {

// Up, right, down, left for U+2500-U+257F: 0 none, 1 light, 2 heavy, 3 double ('x': drawn
// otherwise). Dashed lines are drawn solid.
constexpr std::string_view kArms =
    "0101020210102020010102021010202001010202101020200110021001200220"
    "0011001200210022110012002100220010011002200120021110121021101120"
    "2120221012202220101110122011102120212012102220220111011202110212"
    "0121012202210222110111021201120221012102220122021111111212111212"
    "2111112121212112221111221221221212222122222122220101020210102020"
    "0303303003100130033000130031003313003100330010033001300313103130"
    "3330101330313033031301310333130331013303131331313333011000111001"
    "1100xxxxxxxxxxxx000110000100001000022000020000200201102001022010";

struct Arms {
    int up, right, down, left;
};

bool ArmsOf(char32_t code, Arms& arms) {
    if (code < 0x2500 || code > 0x257F)
        return false;
    const std::size_t at = (code - 0x2500) * 4;
    if (at + 4 > kArms.size() || kArms[at] == 'x')
        return false;
    arms = {kArms[at] - '0', kArms[at + 1] - '0', kArms[at + 2] - '0', kArms[at + 3] - '0'};
    return true;
}

// Lines of a box-drawing character. Thickness: light 2 dots, heavy 4, double two lines of 2
// with 2 between them (all times the magnification).
void PaintArms(QPainter& p, const QRect& c, const Arms& a, int sx, int sy, const QColor& ink) {
    const int cx = c.x() + c.width() / 2, cy = c.y() + c.height() / 2;
    const int ox = 2 * sx, oy = 2 * sy; // a double line's offsets from the centre
    auto hline = [&](int x0, int x1, int y, int t) {
        if (x1 > x0)
            p.fillRect(x0, y - t / 2, x1 - x0, t, ink);
    };
    auto vline = [&](int y0, int y1, int x, int t) {
        if (y1 > y0)
            p.fillRect(x - t / 2, y0, t, y1 - y0, ink);
    };
    const int vMax = std::max(a.up, a.down), hMax = std::max(a.left, a.right);
    // Where a single or heavy arm starts at the centre: far enough to meet what crosses it.
    auto reachX = [&] { return vMax == 3 ? ox + sx : vMax == 2 ? 2 * sx : sx; };
    auto reachY = [&] { return hMax == 3 ? oy + sy : hMax == 2 ? 2 * sy : sy; };
    // A double arm's line on one side starts inside a double perpendicular, at a single one,
    // or at the outer corner when there is none.
    auto startX = [&](int perpendicular) {
        return perpendicular == 3 ? -ox + sx : perpendicular > 0 ? sx : ox + sx;
    };
    auto startY = [&](int perpendicular) {
        return perpendicular == 3 ? -oy + sy : perpendicular > 0 ? sy : oy + sy;
    };
    const int thin = 2, thick = 4;
    if (a.right == 3) {
        hline(cx - startX(a.up), c.right() + 1, cy - oy, thin * sy);
        hline(cx - startX(a.down), c.right() + 1, cy + oy, thin * sy);
    } else if (a.right) {
        hline(cx - reachX(), c.right() + 1, cy, (a.right == 2 ? thick : thin) * sy);
    }
    if (a.left == 3) {
        hline(c.left(), cx + startX(a.up), cy - oy, thin * sy);
        hline(c.left(), cx + startX(a.down), cy + oy, thin * sy);
    } else if (a.left) {
        hline(c.left(), cx + reachX(), cy, (a.left == 2 ? thick : thin) * sy);
    }
    if (a.down == 3) {
        vline(cy - startY(a.left), c.bottom() + 1, cx - ox, thin * sx);
        vline(cy - startY(a.right), c.bottom() + 1, cx + ox, thin * sx);
    } else if (a.down) {
        vline(cy - reachY(), c.bottom() + 1, cx, (a.down == 2 ? thick : thin) * sx);
    }
    if (a.up == 3) {
        vline(c.top(), cy + startY(a.left), cx - ox, thin * sx);
        vline(c.top(), cy + startY(a.right), cx + ox, thin * sx);
    } else if (a.up) {
        vline(c.top(), cy + reachY(), cx, (a.up == 2 ? thick : thin) * sx);
    }
}

void PaintDiagonal(QPainter& p, const QRect& c, bool rising, bool falling, const QColor& ink) {
    p.save();
    p.setPen(QPen(ink, 2));
    if (rising)
        p.drawLine(c.bottomLeft(), c.topRight());
    if (falling)
        p.drawLine(c.topLeft(), c.bottomRight());
    p.restore();
}

// Shades: every fourth, second or three of four dots, in a regular pattern.
void PaintShade(QPainter& p, const QRect& c, int level, const QColor& ink) {
    for (int y = c.top(); y <= c.bottom(); ++y)
        for (int x = c.left(); x <= c.right(); ++x) {
            const bool odd = (x & 1) != 0, oddRow = (y & 1) != 0;
            const bool on = level == 1   ? (!odd && !oddRow)
                            : level == 2 ? (odd == oddRow)
                                         : !(odd && oddRow);
            if (on)
                p.fillRect(x, y, 1, 1, ink);
        }
}

bool PaintBlock(QPainter& p, char32_t code, const QRect& c, const QColor& ink) {
    const int x = c.x(), y = c.y(), w = c.width(), h = c.height();
    if (code == 0x2580) { // upper half
        p.fillRect(x, y, w, h / 2, ink);
    } else if (code >= 0x2581 && code <= 0x2588) { // lower eighths to the full block
        const int part = h * static_cast<int>(code - 0x2580) / 8;
        p.fillRect(x, y + h - part, w, part, ink);
    } else if (code >= 0x2589 && code <= 0x258F) { // left seven eighths to one eighth
        const int part = w * static_cast<int>(0x2590 - code) / 8;
        p.fillRect(x, y, part, h, ink);
    } else if (code == 0x2590) { // right half
        p.fillRect(x + w / 2, y, w - w / 2, h, ink);
    } else if (code >= 0x2591 && code <= 0x2593) {
        PaintShade(p, c, static_cast<int>(code - 0x2590), ink);
    } else if (code == 0x2594) { // upper eighth
        p.fillRect(x, y, w, h / 8, ink);
    } else if (code == 0x2595) { // right eighth
        p.fillRect(x + w - w / 8, y, w / 8, h, ink);
    } else if (code >= 0x2596 && code <= 0x259F) {
        // Quadrants: bits upper left, upper right, lower left, lower right.
        static constexpr int kQuadrants[] = {0b0010, 0b0001, 0b1000, 0b1011, 0b1001,
                                             0b1110, 0b1101, 0b0100, 0b0110, 0b0111};
        const int q = kQuadrants[code - 0x2596];
        const int hw = w / 2, hh = h / 2;
        if (q & 0b1000)
            p.fillRect(x, y, hw, hh, ink);
        if (q & 0b0100)
            p.fillRect(x + hw, y, w - hw, hh, ink);
        if (q & 0b0010)
            p.fillRect(x, y + hh, hw, h - hh, ink);
        if (q & 0b0001)
            p.fillRect(x + hw, y + hh, w - hw, h - hh, ink);
    } else {
        return false;
    }
    return true;
}

} // namespace

bool PaintBoxCharacter(QPainter& p, char32_t code, const QRect& cell, int sx, int sy,
                       const QColor& ink) {
    if (code >= 0x2571 && code <= 0x2573) {
        PaintDiagonal(p, cell, code != 0x2572, code != 0x2571, ink);
        return true;
    }
    Arms arms{};
    if (ArmsOf(code, arms)) {
        PaintArms(p, cell, arms, sx, sy, ink);
        return true;
    }
    return PaintBlock(p, code, cell, ink);
}
