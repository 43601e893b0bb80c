#include "RasterBands.h"

#include "EscPosWriter.h"

#include <algorithm>
#include <cstring>

namespace {
// The sides of a frame: at most this many vertical lines, none wider than a millimetre.
constexpr int kMaxFrameLines = 4;
constexpr double kMaxFrameLineMm = 1.0;
constexpr double kMmPerInch = 25.4;

bool Blank(const uint8_t* row, int bytes) {
    for (int i = 0; i < bytes; ++i)
        if (row[i])
            return false;
    return true;
}
} // namespace

RasterBands::RasterBands(const DriverSettings& settings, PrinterOutput& out)
    : settings_(settings), out_(out), rowBytes_((settings.head.dots + 7) / 8),
      maxGapRows_(settings.blankGapMm < 0 ? -1 : settings.RowsForMm(settings.blankGapMm)),
      band_(static_cast<std::size_t>(rowBytes_) * settings.head.bandRows),
      lastRow_(static_cast<std::size_t>(rowBytes_)),
      maxFrameLineDots_(
          std::max(1, static_cast<int>(settings.head.dpiX * kMaxFrameLineMm / kMmPerInch))) {
    if (settings.head.kind == HeadKind::Impact)
        columns_.resize(static_cast<std::size_t>(settings.head.dots));
}

void RasterBands::BeginPage() {
    bandRows_ = 0;
    blankRun_ = 0;
    frameRun_ = 0;
    inkSeen_ = false;
    pagePrinted_ = false;
}

bool RasterBands::FrameSides(const uint8_t* row) const {
    int lines = 0, width = 0;
    for (int x = 0; x < settings_.head.dots; ++x) {
        if ((x & 7) == 0 && row[x >> 3] == 0) {
            width = 0;
            x += 7; // a white byte: eight white dots
            continue;
        }
        if (row[x >> 3] & (0x80 >> (x & 7))) {
            if (width++ == 0 && ++lines > kMaxFrameLines)
                return false;
            if (width > maxFrameLineDots_)
                return false;
        } else {
            width = 0;
        }
    }
    return true;
}

void RasterBands::FeedRows(uint64_t rows) {
    // Rows to feed units; what is left below one unit is carried to the next feed.
    const uint64_t scaled = rows * settings_.head.feedUnits + feedRemainder_;
    const auto dpiY = static_cast<uint64_t>(settings_.head.dpiY);
    feedRemainder_ = scaled % dpiY;
    uint64_t units = scaled / dpiY;
    while (units > 0) {
        const uint64_t n = std::min<uint64_t>(units, 1u << 20);
        EscPos::Feed(out_.Buffer(), static_cast<int>(n));
        units -= n;
    }
}

bool RasterBands::Row(const uint8_t* row) {
    if (Blank(row, rowBytes_)) {
        // A white row ends the band: feed is cheaper than white image bytes.
        if (bandRows_ > 0 && !FlushBand())
            return false;
        ++blankRun_;
        frameRun_ = 0;
        return !out_.Failed();
    }
    // Inside a frame, rows that repeat its sides are kept no longer than a blank gap.
    if (inkSeen_ && blankRun_ == 0 && maxGapRows_ >= 0 &&
        std::memcmp(row, lastRow_.data(), lastRow_.size()) == 0 && FrameSides(row)) {
        if (++frameRun_ > static_cast<uint64_t>(maxGapRows_)) {
            ++stats_.rowsTrimmed;
            return true;
        }
    } else {
        // The first row of a frame's sides counts towards the gap too.
        frameRun_ = maxGapRows_ >= 0 && FrameSides(row) ? 1 : 0;
    }
    std::memcpy(lastRow_.data(), row, lastRow_.size());
    if (blankRun_ > 0) {
        uint64_t feed = blankRun_;
        if (!inkSeen_ && settings_.trimTop)
            feed = 0;
        else if (inkSeen_ && maxGapRows_ >= 0)
            feed = std::min<uint64_t>(feed, static_cast<uint64_t>(maxGapRows_));
        stats_.rowsTrimmed += blankRun_ - feed;
        if (feed) {
            FeedRows(feed);
            stats_.rowsFed += feed;
        }
        blankRun_ = 0;
    }
    std::memcpy(band_.data() + static_cast<std::size_t>(bandRows_) * rowBytes_, row,
                static_cast<std::size_t>(rowBytes_));
    inkSeen_ = pagePrinted_ = true;
    if (++bandRows_ == settings_.head.bandRows)
        return FlushBand();
    return true;
}

void RasterBands::ThermalBand() {
    int first = rowBytes_, last = -1;
    for (int r = 0; r < bandRows_; ++r) {
        const uint8_t* row = band_.data() + static_cast<std::size_t>(r) * rowBytes_;
        for (int i = 0; i < rowBytes_; ++i)
            if (row[i]) {
                first = std::min(first, i);
                last = std::max(last, i);
            }
    }
    if (first * 8 != leftMargin_) {
        leftMargin_ = first * 8;
        EscPos::LeftMargin(out_.Buffer(), leftMargin_);
    }
    const int width = last - first + 1;
    // The band's inked bytes, row after row, in place.
    for (int r = 0; r < bandRows_; ++r)
        std::memmove(band_.data() + static_cast<std::size_t>(r) * width,
                     band_.data() + static_cast<std::size_t>(r) * rowBytes_ + first,
                     static_cast<std::size_t>(width));
    EscPos::RasterBand(out_.Buffer(), width, bandRows_, band_.data());
}

void RasterBands::ImpactLine() {
    // Bit 7 of a column byte is the top pin; rows below the band's stay unfired.
    int width = 0;
    for (int x = 0; x < settings_.head.dots; ++x) {
        uint8_t column = 0;
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
        for (int r = 0; r < bandRows_; ++r)
            if (band_[static_cast<std::size_t>(r) * rowBytes_ + (x >> 3)] & mask)
                column |= static_cast<uint8_t>(0x80 >> r);
        columns_[x] = column;
        if (column)
            width = x + 1;
    }
    EscPos::BitImageLine(out_.Buffer(), width, columns_.data());
    // ESC J prints the line and moves the paper by the band's own rows, so a short band does
    // not push what follows down.
    FeedRows(static_cast<uint64_t>(bandRows_));
}

bool RasterBands::FlushBand() {
    if (bandRows_ > 0) {
        if (settings_.head.kind == HeadKind::Impact)
            ImpactLine();
        else
            ThermalBand();
        stats_.rowsPrinted += static_cast<uint64_t>(bandRows_);
        ++stats_.bands;
        bandRows_ = 0;
    }
    return out_.Flush();
}

bool RasterBands::EndPage() {
    if (!FlushBand())
        return false;
    const bool trimmed =
        inkSeen_ ? settings_.trimBottom : settings_.trimTop || settings_.trimBottom;
    if (blankRun_ > 0 && !trimmed) {
        FeedRows(blankRun_);
        stats_.rowsFed += blankRun_;
        pagePrinted_ = true;
    } else {
        stats_.rowsTrimmed += blankRun_;
    }
    blankRun_ = 0;
    return EndMargin();
}

bool RasterBands::EndPageEarly() {
    FlushBand();
    blankRun_ = 0;
    return EndMargin();
}

bool RasterBands::EndMargin() {
    // Text a POS program sends after this job starts at the paper's edge again.
    if (leftMargin_ != 0) {
        EscPos::LeftMargin(out_.Buffer(), 0);
        leftMargin_ = 0;
    }
    return out_.Flush();
}
