#pragma once
// Head rows to printer commands, for a roll that has no page length: rows with ink go out in
// bands (GS v 0 on the thermal series, 8-pin ESC * lines on the impact series) as soon as a
// band is full; white rows become paper feed (ESC J), never image bytes; the blank top and
// bottom of a page are trimmed and long blank runs inside it shortened, as the options say.
// White at the band's sides costs nothing either: a band is cut to its inked bytes (on the
// thermal series its left edge moves with GS L).
//
// Memory is one band, whatever the page's length.

#include "DriverSettings.h"
#include "PrinterOutput.h"

#include <cstdint>
#include <vector>

struct BandStats {
    uint64_t rowsPrinted = 0; // rows sent as image
    uint64_t rowsFed = 0;     // white rows sent as feed
    uint64_t rowsTrimmed = 0; // white rows left out (page top and bottom, long gaps)
    uint64_t bands = 0;
};

class RasterBands {
public:
    RasterBands(const DriverSettings& settings, PrinterOutput& out);

    void BeginPage();
    // One head row: (dots + 7) / 8 bytes, MSB leftmost, 1 black. False once the output failed.
    bool Row(const uint8_t* row);
    // Sends the rows gathered so far as a band of their own (also when a job is cancelled or
    // its data ended: the printer gets whole commands only).
    bool FlushBand();
    // Ends the page: its last band, and its bottom as the options say.
    bool EndPage();
    // Ends a page cut short (a cancelled job, broken data): the rows gathered go out as a
    // band, nothing is fed, and the left margin is set back, so that the next job (raw ESC/POS
    // too) starts at the paper's edge.
    bool EndPageEarly();
    // Whether the page put anything on the paper.
    bool PagePrinted() const { return pagePrinted_; }

    const BandStats& Stats() const { return stats_; }

private:
    void FeedRows(uint64_t rows);
    bool EndMargin();
    // Whether the row holds nothing but the sides of a frame: a few thin vertical lines.
    bool FrameSides(const uint8_t* row) const;
    void ThermalBand();
    void ImpactLine();

    const DriverSettings& settings_;
    PrinterOutput& out_;
    int rowBytes_;
    int maxGapRows_; // -1: no limit
    std::vector<uint8_t> band_;
    int bandRows_ = 0;
    uint64_t blankRun_ = 0;
    // The inked row before, and how many rows in a row were the same frame sides: a frame's
    // empty inside (the CUPS test page is one page-long frame) is shortened like white paper.
    std::vector<uint8_t> lastRow_;
    uint64_t frameRun_ = 0;
    int maxFrameLineDots_;
    bool inkSeen_ = false;
    bool pagePrinted_ = false;
    int leftMargin_ = 0;           // GS L in force, dots
    uint64_t feedRemainder_ = 0;   // rows x units not yet fed, below one unit
    std::vector<uint8_t> columns_; // one ESC * line
    BandStats stats_;
};
