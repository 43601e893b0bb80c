#pragma once
// The series table: from the choice on the model page to the names and the driver file.

#include <QString>
#include <optional>
#include <vector>

struct PrinterSeries {
    int seriesRadio = 0;   // ControlId::Series80, Series76 or Series58
    int paperRadio = 0;    // ControlId::Paper76 or Paper57; 0 none
    QString cliName;       // "80", "76", "57", "58" (setwell-cli --series)
    QString seriesName;    // looked for among installed printers; made default printer
    QString installedName; // printer name and driver model name (the PPD's ModelName)
    QString driverFile;    // PPD file shipped with Setwell
};

// The rows in table order: 80 mm, 76 mm on 76 mm paper, 76 mm on 57 mm paper, 58 mm.
const std::vector<PrinterSeries>& SeriesTable();

// What the model page's radios say. The first checked series radio decides (80, 76, 58 mm);
// in the 76 mm row 76 mm paper is tested before 57 mm.
struct SeriesChoice {
    bool radio80 = false;
    bool radio76 = false;
    bool radio58 = false;
    bool paper76 = false;
    bool paper57 = false;
};

// The row the radios select. The 76 mm series without a paper radio gives the series' names
// with no driver file; no series radio gives an empty row.
PrinterSeries SelectSeries(const SeriesChoice& choice);

// The row of a setwell-cli series name ("80", "76", "57", "58"); none when unknown.
std::optional<PrinterSeries> SeriesByCliName(const QString& name);
