#include "ReceiptSeries.h"

#include "models.defs"

namespace {

constexpr int kThermalDpi = 203;
constexpr int kThermalBandRows = 24;
constexpr int kImpactDpiX = 80;
constexpr int kImpactDpiY = 72;
constexpr int kImpactFeedUnits = 144;
constexpr int kImpactBandRows = 8;

// Text widths in dots on the thermal heads: the line, Font A, Font B and a double-byte cell.
SeriesHead Thermal(int dots) {
    SeriesHead h;
    h.kind = HeadKind::Thermal;
    h.dots = dots;
    h.dpiX = h.dpiY = h.feedUnits = kThermalDpi;
    h.cutterMm = 12;
    h.bandRows = kThermalBandRows;
    h.textWidth = dots;
    h.fontA = 12;
    h.fontB = 9;
    h.wide = 24;
    h.hasFontB = true;
    return h;
}

// Text widths in columns on the impact heads, which have one font.
SeriesHead Impact(int dots, int columns) {
    SeriesHead h;
    h.kind = HeadKind::Impact;
    h.dots = dots;
    h.dpiX = kImpactDpiX;
    h.dpiY = kImpactDpiY;
    h.feedUnits = kImpactFeedUnits;
    h.cutterMm = 27;
    h.bandRows = kImpactBandRows;
    h.textWidth = columns;
    h.fontA = h.fontB = 1;
    h.wide = 2;
    h.hasFontB = false;
    return h;
}

} // namespace

const std::vector<ReceiptSeries>& ReceiptSeriesTable() {
    static const std::vector<ReceiptSeries> table = {
        {"setwell_80mm", MODEL_80, 80, 397, Thermal(576)},
        {"setwell_76mm", MODEL_76, 76, 625, Impact(200, 40)},
        {"setwell_57mm", MODEL_57, 57, 469, Impact(150, 30)},
        {"setwell_58mm", MODEL_58, 58, 498, Thermal(384)},
    };
    return table;
}

const ReceiptSeries* SeriesByDriver(std::string_view driverName) {
    for (const ReceiptSeries& s : ReceiptSeriesTable())
        if (driverName == s.driverName)
            return &s;
    return nullptr;
}
