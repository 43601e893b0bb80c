#pragma once
// What one job of the receipt driver prints with: the series' print head (from the PPD's
// Setwell attributes) and the receipt options (the PPD's defaults, which lpadmin may have
// changed for the queue, overridden by the job's own options).
//
// Plain values; reading them needs libcups only.

#include <optional>
#include <string>

enum class HeadKind {
    Thermal, // raster bands with GS v 0, feeds in dots
    Impact,  // 8-pin bit image lines with ESC *, feeds in 1/144 inch
};

// The print head of a series.
struct SeriesHead {
    HeadKind kind = HeadKind::Thermal;
    int dots = 576;      // dots across the printed width
    int dpiX = 203;      // dots per inch across
    int dpiY = 203;      // rows per inch down
    int feedUnits = 203; // ESC J and GS V units per inch
    int cutterMm = 12;   // from the head to the cutter (and the tear bar)
    int bandRows = 24;   // rows one image command carries at most
    // Text in the printer's fonts, in one unit: the line's width, a Font A and a Font B cell,
    // and a double-byte (Chinese) cell.
    int textWidth = 576;
    int fontA = 12;
    int fontB = 9;
    int wide = 24;
    bool hasFontB = true;
};

enum class CutWhen { None, Page, Job };
enum class DrawerWhen { None, Before, After };

// The ESC t tables the text route selects.
constexpr int kCodeTablePc437 = 0;
constexpr int kCodeTablePc858 = 19;

struct DriverSettings {
    SeriesHead head;
    CutWhen cutWhen = CutWhen::Job;
    bool fullCut = false;
    int cutFeedMm = 0;
    bool trimTop = true;
    bool trimBottom = true;
    int blankGapMm = 10; // the longest blank run kept inside a page; -1: no limit
    DrawerWhen drawer = DrawerWhen::None;
    int drawerPin = 2;       // connector pin 2 or 5
    int drawerPulseMs = 100; // on time, and as long off
    int codeTable = kCodeTablePc858;
    bool fontB = false;
    std::string charset = "UTF-8"; // of text input

    // Feed units for a length in millimetres, and rows for one.
    int FeedUnitsForMm(int mm) const;
    int RowsForMm(int mm) const;
};

// Reads the settings: the series and option defaults from the PPD at ppdPath (none: the 80 mm
// series with its defaults), then the job's options text (argv[5] of a filter). nullopt, with
// *error set, when the PPD cannot be read or names no series this driver knows.
std::optional<DriverSettings> ReadDriverSettings(const char* ppdPath, const char* options,
                                                 std::string* error);
