#pragma once
// The receipt printer series as the printer application offers them: one driver per row of
// Setwell's series table, with the print head the row's PPD describes and the paper roll it
// takes. Plain values, no PAPPL: the tests compare them with the PPD files.

#include "DriverSettings.h"

#include <string_view>
#include <vector>

struct ReceiptSeries {
    const char* driverName; // PAPPL's driver name ("add -m ...")
    const char* model;      // the PPD's ModelName: what Setwell installs and looks for
    int paperMm;            // roll width
    int sideMarginHmm;      // paper beside the head's dots, each side, 1/100 mm
    SeriesHead head;
};

// The rows: 80 mm, 76 mm on 76 mm paper, 76 mm on 57 mm paper, 58 mm.
const std::vector<ReceiptSeries>& ReceiptSeriesTable();

// The row of a driver name; nullptr when none.
const ReceiptSeries* SeriesByDriver(std::string_view driverName);
