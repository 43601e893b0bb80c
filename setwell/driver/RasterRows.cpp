#include "RasterRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kPointsPerInch = 72.0;
constexpr int kBlack = 255;
constexpr int kThreshold = 128;
// A raster is at most twice as wide as the head's line (cups-filters sends the imageable area
// or the whole paper, which is a little wider), and at most four times as dense.
constexpr uint64_t kMaxWidthPerHead = 2;
constexpr uint64_t kMaxDensityPerHead = 4;
// The longest page the PPD offers (MaxSize, 3276 mm), and a little more for rounding.
constexpr double kMaxPageInches = 9286.30 / kPointsPerInch * 1.01;

bool Luminance(cups_cspace_t space) {
    return space == CUPS_CSPACE_W || space == CUPS_CSPACE_SW || space == CUPS_CSPACE_RGB ||
           space == CUPS_CSPACE_SRGB || space == CUPS_CSPACE_ADOBERGB;
}

bool Rgb(cups_cspace_t space) {
    return space == CUPS_CSPACE_RGB || space == CUPS_CSPACE_SRGB || space == CUPS_CSPACE_ADOBERGB;
}
} // namespace

std::string RasterRows::Unsupported(const cups_page_header2_t& h, const SeriesHead& head) {
    const cups_cspace_t space = h.cupsColorSpace;
    const bool grey = space == CUPS_CSPACE_K || space == CUPS_CSPACE_W || space == CUPS_CSPACE_SW;
    const bool known = (grey && (h.cupsBitsPerPixel == 1 || h.cupsBitsPerPixel == 8)) ||
                       (Rgb(space) && h.cupsBitsPerPixel == 24);
    if (!known || h.cupsColorOrder != CUPS_ORDER_CHUNKED)
        return "The raster page has a format this printer's driver does not print (colour space " +
               std::to_string(space) + ", " + std::to_string(h.cupsBitsPerPixel) +
               " bits per pixel, colour order " + std::to_string(h.cupsColorOrder) +
               "); it takes black and white, grey or RGB.";
    const uint64_t resX = h.HWResolution[0], resY = h.HWResolution[1];
    if (resX == 0 || resY == 0 || resX > kMaxDensityPerHead * static_cast<uint64_t>(head.dpiX) ||
        resY > kMaxDensityPerHead * static_cast<uint64_t>(head.dpiY))
        return "The raster page has no usable resolution (" + std::to_string(resX) + "x" +
               std::to_string(resY) + " dpi).";
    // The page's dots across, against what the head shows at the page's density.
    const uint64_t maxWidth =
        kMaxWidthPerHead * static_cast<uint64_t>(head.dots) * resX / head.dpiX + 8;
    if (h.cupsWidth == 0 || h.cupsWidth > maxWidth ||
        h.cupsBytesPerLine != (static_cast<uint64_t>(h.cupsWidth) * h.cupsBitsPerPixel + 7) / 8)
        return "The raster page's size does not make sense (" + std::to_string(h.cupsWidth) +
               " dots, " + std::to_string(h.cupsBytesPerLine) + " bytes a line).";
    if (h.cupsHeight == 0 || static_cast<double>(h.cupsHeight) / resY > kMaxPageInches)
        return "The raster page is longer than any page of this printer (" +
               std::to_string(h.cupsHeight) + " lines at " + std::to_string(resY) + " dpi).";
    if (LeftOffset(h) < 0)
        return "The raster page's imageable area lies outside the page.";
    return {};
}

long long RasterRows::LeftOffset(const cups_page_header2_t& header) {
    // cups-filters renders the imageable area only; a raster of the whole page is cut at the
    // imageable area's left edge, where the head's first dot is.
    const double resX = header.HWResolution[0];
    const double pageDots = std::round(header.PageSize[0] * resX / kPointsPerInch);
    const double left = header.cupsImagingBBox[0];
    if (!std::isfinite(left))
        return -1;
    if (header.cupsWidth + 1 < pageDots || left <= 0)
        return 0;
    if (left >= header.PageSize[0])
        return -1;
    const double offset = std::round(left * resX / kPointsPerInch);
    return offset < header.cupsWidth ? static_cast<long long>(offset) : -1;
}

RasterRows::RasterRows(const cups_page_header2_t& header, const SeriesHead& head)
    : header_(header), dots_(head.dots), rowBytes_((head.dots + 7) / 8), dpiY_(head.dpiY) {
    const unsigned resX = header.HWResolution[0];
    // Unsupported() has refused a page whose offset is outside it.
    const int offset = static_cast<int>(std::max(0LL, LeftOffset(header)));
    sourceX_.resize(static_cast<std::size_t>(dots_));
    for (int x = 0; x < dots_; ++x) {
        const long long source = offset + static_cast<long long>(x) * resX / head.dpiX;
        sourceX_[x] = source < header.cupsWidth ? static_cast<int>(source) : -1;
    }
    whiteIsOne_ = Luminance(header.cupsColorSpace);
    dither_ = header.cupsBitsPerPixel > 1;
    copyBits_ =
        header.cupsBitsPerPixel == 1 && resX == static_cast<unsigned>(head.dpiX) && offset % 8 == 0;
    copyFrom_ = offset / 8;
    mask_.assign(static_cast<std::size_t>(rowBytes_), 0);
    for (int x = 0; x < dots_; ++x)
        if (sourceX_[x] >= 0)
            mask_[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    if (dither_) {
        error_.assign(static_cast<std::size_t>(dots_) + 2, 0);
        nextError_ = error_;
    }
}

int RasterRows::RowsFor(unsigned y) const {
    // Head row j shows page line floor(j * resY / dpiY): count the j that land on y.
    const uint64_t resY = header_.HWResolution[1];
    auto first = [&](uint64_t line) { return (line * dpiY_ + resY - 1) / resY; };
    return static_cast<int>(first(y + 1) - first(y));
}

int RasterRows::Darkness(const uint8_t* line, int x) const {
    switch (header_.cupsBitsPerPixel) {
    case 1: {
        const bool set = (line[x >> 3] >> (7 - (x & 7))) & 1;
        return set != whiteIsOne_ ? kBlack : 0;
    }
    case 8:
        return whiteIsOne_ ? kBlack - line[x] : line[x];
    default: {
        const uint8_t* p = line + 3 * x;
        // Rec. 601 luma in integers.
        return kBlack - (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
    }
    }
}

void RasterRows::Convert(const uint8_t* line, uint8_t* row) {
    std::memset(row, 0, static_cast<std::size_t>(rowBytes_));
    if (copyBits_) {
        const int available = std::max(0, static_cast<int>(header_.cupsBytesPerLine) - copyFrom_);
        const int n = std::min(rowBytes_, available);
        for (int i = 0; i < n; ++i)
            row[i] = whiteIsOne_ ? static_cast<uint8_t>(~line[copyFrom_ + i]) : line[copyFrom_ + i];
        // Dots beyond the page or the head stay white.
        for (int i = 0; i < n; ++i)
            row[i] &= mask_[i];
        return;
    }
    if (!dither_) {
        for (int x = 0; x < dots_; ++x)
            if (sourceX_[x] >= 0 && Darkness(line, sourceX_[x]) >= kThreshold)
                row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        return;
    }
    // Floyd-Steinberg: each dot's error goes 7/16 right, 3/16, 5/16 and 1/16 to the next row.
    std::fill(nextError_.begin(), nextError_.end(), 0);
    for (int x = 0; x < dots_; ++x) {
        if (sourceX_[x] < 0)
            continue;
        const int want = Darkness(line, sourceX_[x]) + error_[x + 1] / 16;
        const int got = want >= kThreshold ? kBlack : 0;
        if (got)
            row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
        const int e = want - got;
        error_[x + 2] += e * 7;
        nextError_[x] += e * 3;
        nextError_[x + 1] += e * 5;
        nextError_[x + 2] += e;
    }
    error_.swap(nextError_);
}
