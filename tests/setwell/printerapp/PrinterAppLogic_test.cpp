// The printer application's plain parts: the series it offers against the PPD files, the
// receipt options from IPP to the driver's settings, the printer's status answers and the
// serial URIs.

#include "DriverSettings.h"
#include "EscPosStatus.h"
#include "LocalPorts.h"
#include "ReceiptOptions.h"
#include "ReceiptSeries.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

} // namespace

// The application's head of each series is the one its PPD file describes: a change of the
// driver source shows here.
TEST(PrinterAppSeries, EachSeriesHasTheHeadOfItsPpd) {
    const std::vector<std::pair<std::string, std::string>> files = {
        {"setwell_80mm", "VK300EN.ppd"},
        {"setwell_76mm", "VK200_76EN.ppd"},
        {"setwell_57mm", "VK200_57EN.ppd"},
        {"setwell_58mm", "VK100EN.ppd"}};
    ASSERT_EQ(ReceiptSeriesTable().size(), files.size());
    for (const auto& [driver, ppd] : files) {
        const ReceiptSeries* s = SeriesByDriver(driver);
        ASSERT_NE(s, nullptr) << driver;
        std::string error;
        const auto fromPpd =
            ReadDriverSettings((std::string(SETWELL_PPD_DIR) + "/" + ppd).c_str(), "", &error);
        ASSERT_TRUE(fromPpd) << error;
        const SeriesHead& a = s->head;
        const SeriesHead& b = fromPpd->head;
        EXPECT_EQ(a.kind, b.kind) << driver;
        EXPECT_EQ(a.dots, b.dots) << driver;
        EXPECT_EQ(a.dpiX, b.dpiX) << driver;
        EXPECT_EQ(a.dpiY, b.dpiY) << driver;
        EXPECT_EQ(a.feedUnits, b.feedUnits) << driver;
        EXPECT_EQ(a.cutterMm, b.cutterMm) << driver;
        EXPECT_EQ(a.bandRows, b.bandRows) << driver;
        EXPECT_EQ(a.textWidth, b.textWidth) << driver;
        EXPECT_EQ(a.fontA, b.fontA) << driver;
        EXPECT_EQ(a.fontB, b.fontB) << driver;
        EXPECT_EQ(a.wide, b.wide) << driver;
        EXPECT_EQ(a.hasFontB, b.hasFontB) << driver;
        // The paper beside the dots is the PPD's hardware margin.
        const double printedMm = a.dots * 25.4 / a.dpiX;
        EXPECT_NEAR(s->sideMarginHmm / 100.0, (s->paperMm - printedMm) / 2, 0.1) << driver;
    }
}

TEST(PrinterAppOptions, IppOptionsBecomeTheDriversSettings) {
    const ReceiptSeries& thermal = *SeriesByDriver("setwell_80mm");
    const ReceiptSeries& impact = *SeriesByDriver("setwell_76mm");
    struct Case {
        const ReceiptSeries* series;
        std::vector<std::pair<std::string, std::string>> ipp;
        CutWhen cut;
        bool fullCut;
        int blankGapMm;
        DrawerWhen drawer;
        int drawerPin;
        bool fontB;
    };
    const std::vector<Case> cases = {
        // Nothing asked: the PPD's defaults.
        {&thermal, {}, CutWhen::Job, false, 10, DrawerWhen::None, 2, false},
        {&thermal,
         {{"cut-when", "page"},
          {"cut-kind", "full"},
          {"blank-gap", "unlimited"},
          {"drawer-when", "after"},
          {"drawer-pin", "pin5"},
          {"text-font", "b"}},
         CutWhen::Page,
         true,
         -1,
         DrawerWhen::After,
         5,
         true},
        // Values that are not the option's own change nothing.
        {&thermal,
         {{"cut-when", "sometimes"}, {"blank-gap", "-5mm"}, {"drawer-pin", "pin9"}},
         CutWhen::Job,
         false,
         10,
         DrawerWhen::None,
         2,
         false},
        // The impact series has one font.
        {&impact, {{"text-font", "b"}}, CutWhen::Job, false, 10, DrawerWhen::None, 2, false},
        // No cut asked, but IPP's trim: cut after the job.
        {&thermal,
         {{"cut-when", "none"}, {"finishings", "trim"}},
         CutWhen::Job,
         false,
         10,
         DrawerWhen::None,
         2,
         false},
        {&thermal,
         {{"cut-when", "none"}, {"finishings", "none"}},
         CutWhen::None,
         false,
         10,
         DrawerWhen::None,
         2,
         false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const DriverSettings s = SettingsFor(*c.series, c.ipp);
        EXPECT_EQ(s.cutWhen, c.cut) << i;
        EXPECT_EQ(s.fullCut, c.fullCut) << i;
        EXPECT_EQ(s.blankGapMm, c.blankGapMm) << i;
        EXPECT_EQ(s.drawer, c.drawer) << i;
        EXPECT_EQ(s.drawerPin, c.drawerPin) << i;
        EXPECT_EQ(s.fontB, c.fontB) << i;
        EXPECT_EQ(s.head.dots, c.series->head.dots) << i;
    }
    // Trimming is a boolean in IPP.
    EXPECT_FALSE(SettingsFor(thermal, {{"trim-top", "false"}}).trimTop);
    EXPECT_TRUE(SettingsFor(thermal, {{"trim-top", "true"}}).trimTop);
}

TEST(PrinterAppStatus, AnswersToTheStatusQuestions) {
    EXPECT_EQ(StatusQuery(), Bytes({0x10, 0x04, 1, 0x10, 0x04, 2, 0x10, 0x04, 4}));
    struct Case {
        std::string answers; // printer, offline cause, roll sensor
        bool answered, ready, paperEnd, paperLow, coverOpen, error;
    };
    const std::vector<Case> cases = {
        {Bytes({0x12, 0x12, 0x12}), true, true, false, false, false, false},
        {Bytes({0x1A, 0x32, 0x7E}), true, false, true, true, false, false},  // paper end
        {Bytes({0x12, 0x12, 0x1E}), true, true, false, true, false, false},  // near end
        {Bytes({0x1A, 0x16, 0x12}), true, false, false, false, true, false}, // cover open
        {Bytes({0x1A, 0x52, 0x12}), true, false, false, false, false, true}, // an error
        // Automatic Status Back and stray bytes before the answers are not answers.
        {Bytes({0x10, 0x00, 0x0C, 0x00, 0x12, 0x12, 0x12}), true, true, false, false, false, false},
        // Too few answers: no status (no back channel, or gone).
        {Bytes({0x12, 0x12}), false, false, false, false, false, false},
        {"", false, false, false, false, false, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const EscPosStatus s = ParseStatus(c.answers);
        EXPECT_EQ(s.answered, c.answered) << i;
        EXPECT_EQ(s.Ready(), c.ready) << i;
        EXPECT_EQ(s.paperEnd, c.paperEnd) << i;
        EXPECT_EQ(s.paperLow, c.paperLow) << i;
        EXPECT_EQ(s.coverOpen, c.coverOpen) << i;
        EXPECT_EQ(s.error, c.error) << i;
    }
}

TEST(PrinterAppPorts, SerialUrisCarryTheLineSettings) {
    const auto line =
        ParseSerialUri("serial:/dev/ttyUSB0?baud=115200+bits=7+parity=even+stop=2+flow=rtscts");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->path, "/dev/ttyUSB0");
    EXPECT_EQ(line->baud, 115200);
    EXPECT_EQ(line->bits, 7);
    EXPECT_EQ(line->parity, 'E');
    EXPECT_EQ(line->stop, 2);
    EXPECT_EQ(line->flow, SerialLine::Flow::RtsCts);

    const auto plain = ParseSerialUri("serial:///dev/ttyACM1");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->path, "/dev/ttyACM1");
    EXPECT_EQ(plain->baud, 9600);
    EXPECT_EQ(plain->flow, SerialLine::Flow::None);
    EXPECT_EQ(ParseSerialUri("serial:/dev/ttyUSB0?flow=soft")->flow, SerialLine::Flow::XonXoff);

    for (const char* bad :
         {"serial:/dev/ttyUSB0?baud=12345", "serial:/dev/ttyUSB0?bits=9",
          "serial:/dev/ttyUSB0?parity=mark", "serial:/dev/ttyUSB0?stop=3",
          "serial:/dev/ttyUSB0?colour=red", "serial:/dev/ttyUSB0?baud", "serial:/etc/passwd",
          "serial:/dev/../etc/passwd", "socket://127.0.0.1"})
        EXPECT_FALSE(ParseSerialUri(bad)) << bad;
}
