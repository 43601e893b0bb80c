#pragma once
// From the lines of a CUPS raster page to the rows of the print head: the printed width taken
// from the page (cups-filters renders the imageable area; a full-page raster is cut at its
// imageable area's left edge), resampled to the head's density when the page has another
// (nearest dot), and made black and white: 1-bit pages as they are, grey and colour pages
// dithered by error diffusion.
//
// Memory is one head row of error terms, whatever the page's length.

#include "DriverSettings.h"

#include <cstdint>
#include <cups/raster.h>
#include <string>
#include <vector>

class RasterRows {
public:
    // Why this driver cannot print a page of this format on this head, or why the header
    // cannot be trusted (every field used is checked against the page and the head, so memory
    // and work stay bounded by what the head can print); empty when it can.
    static std::string Unsupported(const cups_page_header2_t& header, const SeriesHead& head);

    RasterRows(const cups_page_header2_t& header, const SeriesHead& head);

    // Bytes of one head row: (head dots + 7) / 8, MSB leftmost, 1 black.
    int RowBytes() const { return rowBytes_; }
    // How many head rows the page line y makes (0 or more when the densities differ).
    int RowsFor(unsigned y) const;
    // Makes the next head row from a page line (cupsBytesPerLine bytes).
    void Convert(const uint8_t* line, uint8_t* row);

private:
    // The first page dot under the head's first dot; -1 when the header puts it off the page.
    static long long LeftOffset(const cups_page_header2_t& header);
    int Darkness(const uint8_t* line, int x) const; // 0 white ... 255 black

    cups_page_header2_t header_;
    int dots_;
    int rowBytes_;
    std::vector<int> sourceX_;  // the page column of each head dot; -1 beyond the page
    bool copyBits_ = false;     // 1-bit, same density, byte-aligned: rows are copied
    int copyFrom_ = 0;          // first page byte copied
    std::vector<uint8_t> mask_; // the head dots that have a page dot
    bool whiteIsOne_ = false;   // 1-bit pages in a luminance colour space
    bool dither_ = false;
    std::vector<int> error_, nextError_;
    int dpiY_;
};
