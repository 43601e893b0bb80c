/*
 * Holds the fixed series table and turns the model page's radio choice, or a command-line series
 * name, into one row of it. SelectSeries and SeriesByCliName both read the same function-local
 * static table, which is built once on first use, and they return copies of its rows, so a caller
 * may change what it gets without touching the table.
 */
#include "PrinterSeries.h"

#include "ControlIds.h"

const std::vector<PrinterSeries>& SeriesTable() {
    static const std::vector<PrinterSeries> table = {
        {ControlId::Series80, 0, QStringLiteral("80"), QStringLiteral("80mm Series Printer"),
         QStringLiteral("80mm Series Printer"), QStringLiteral("VK300EN.ppd")},
        {ControlId::Series76, ControlId::Paper76, QStringLiteral("76"),
         QStringLiteral("76mm Series Printer"), QStringLiteral("76mm Series Printer"),
         QStringLiteral("VK200_76EN.ppd")},
        {ControlId::Series76, ControlId::Paper57, QStringLiteral("57"),
         QStringLiteral("57mm Series Printer"), QStringLiteral("57mm Series Printer"),
         QStringLiteral("VK200_57EN.ppd")},
        {ControlId::Series58, 0, QStringLiteral("58"), QStringLiteral("58mm Series Printer"),
         QStringLiteral("58mm Series Printer"), QStringLiteral("VK100EN.ppd")},
    };
    return table;
}

PrinterSeries SelectSeries(const SeriesChoice& choice) {
    const auto& t = SeriesTable();
    if (choice.radio80)
        return t[0];
    if (choice.radio76) {
        if (choice.paper76)
            return t[1];
        if (choice.paper57)
            return t[2];
        // A 76 mm choice with neither paper radio copies the 76 mm paper row and clears its paper
        // radio and driver file: the series and printer names stay, but no PPD is chosen.
        PrinterSeries row = t[1];
        row.paperRadio = 0;
        row.driverFile.clear();
        return row;
    }
    if (choice.radio58)
        return t[3];
    // No series radio checked: every field keeps its default, both radios 0 and all strings empty.
    return {};
}

// Searches in table order and returns the first row whose cliName matches exactly.
std::optional<PrinterSeries> SeriesByCliName(const QString& name) {
    for (const auto& row : SeriesTable())
        if (row.cliName == name)
            return row;
    return std::nullopt;
}
