/*
 * Checks how the installer's radio choices and the command-line series names map to printer series
 * rows, and that each row's built-in PPD matches its row. SelectSeries turns a five-flag
 * SeriesChoice into a PrinterSeries, and each of its three text fields is compared.
 * SeriesByCliName looks a row up by its short width name. SeriesTable is walked to open each row's
 * PPD from Qt resources and read its ModelName through DriverStore.
 */
#include "DriverStore.h"
#include "PrinterSeries.h"

#include <QFile>
#include <gtest/gtest.h>

// One expected case: the flags given to SelectSeries and the three texts it must return, kept as
// Latin-1 C strings so the rows can be written as aggregates.
struct SeriesRow {
    SeriesChoice choice;
    const char* seriesName;
    const char* installedName;
    const char* driverFile;
};

class SeriesSelection : public ::testing::TestWithParam<SeriesRow> {};

// Each field is checked on its own, so a failure shows which of the three texts went wrong.
TEST_P(SeriesSelection, FirstCheckedRadioDecides) {
    const PrinterSeries row = SelectSeries(GetParam().choice);
    EXPECT_EQ(row.seriesName, QString::fromLatin1(GetParam().seriesName));
    EXPECT_EQ(row.installedName, QString::fromLatin1(GetParam().installedName));
    EXPECT_EQ(row.driverFile, QString::fromLatin1(GetParam().driverFile));
}

// The second and third rows share their first three flags and differ only in the last two, yet
// expect 76 mm and 57 mm. The fourth row expects the 76 mm names with no driver file. The last
// row, with none of the first three flags set, expects every field empty.
INSTANTIATE_TEST_SUITE_P(Radios, SeriesSelection,
                         ::testing::Values(
                             // As shipped: 80 mm and the 76 mm paper radio are checked.
                             SeriesRow{{true, false, false, true, false},
                                       "80mm Series Printer",
                                       "80mm Series Printer",
                                       "VK300EN.ppd"},
                             SeriesRow{{false, true, false, true, true},
                                       "76mm Series Printer",
                                       "76mm Series Printer",
                                       "VK200_76EN.ppd"},
                             // Its own name, so its printers can be counted and removed.
                             SeriesRow{{false, true, false, false, true},
                                       "57mm Series Printer",
                                       "57mm Series Printer",
                                       "VK200_57EN.ppd"},
                             SeriesRow{{false, true, true, false, false},
                                       "76mm Series Printer",
                                       "76mm Series Printer",
                                       ""},
                             SeriesRow{{false, false, true, false, false},
                                       "58mm Series Printer",
                                       "58mm Series Printer",
                                       "VK100EN.ppd"},
                             SeriesRow{{false, false, false, true, true}, "", "", ""}));

// Each short name reaches its row through the returned pointer-like result. An unknown width such
// as "81" gives an empty result, which the last check tests as false.
TEST(SeriesTable, CliNamesPickTheRows) {
    EXPECT_EQ(SeriesByCliName(QStringLiteral("80"))->driverFile, QStringLiteral("VK300EN.ppd"));
    EXPECT_EQ(SeriesByCliName(QStringLiteral("76"))->driverFile, QStringLiteral("VK200_76EN.ppd"));
    EXPECT_EQ(SeriesByCliName(QStringLiteral("57"))->seriesName,
              QStringLiteral("57mm Series Printer"));
    EXPECT_EQ(SeriesByCliName(QStringLiteral("58"))->driverFile, QStringLiteral("VK100EN.ppd"));
    EXPECT_FALSE(SeriesByCliName(QStringLiteral("81")));
}

TEST(SeriesTable, EachRowsDriverIsBuiltInAndNamedAsItsPrinter) {
    // The driver store, lookup and removal key on the PPD's ModelName: it must be the name the
    // row installs the printer under (setwell/driver/models.defs names them for ppdc).
    for (const PrinterSeries& row : SeriesTable()) {
        // Drivers are read from the Qt resource tree, so a row whose PPD is not built in fails to
        // open, and the file name in the message says which row it was.
        QFile ppd(QStringLiteral(":/setwell/drivers/") + row.driverFile);
        ASSERT_TRUE(ppd.open(QIODevice::ReadOnly)) << row.driverFile.toStdString();
        const QByteArray text = ppd.readAll();
        EXPECT_EQ(DriverStore::ModelNameOf(text), row.installedName)
            << row.driverFile.toStdString();
        // Each PPD must also declare a cupsFilter2 line that takes CUPS raster input.
        EXPECT_TRUE(text.contains("*cupsFilter2: \"application/vnd.cups-raster "))
            << row.driverFile.toStdString();
    }
}
