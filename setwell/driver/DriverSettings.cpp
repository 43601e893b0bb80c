/*
 * Builds one job's DriverSettings. The head geometry comes from the PPD's Setwell attributes. The
 * PPD defaults are marked first, then overridden by the job's parsed options, and every option is
 * read through a single lookup that prefers the PPD's marked choice and falls back to the job's
 * raw option. Without a PPD path, the struct's defaults apply and only job options change them.
 * FeedUnitsForMm and RowsForMm turn millimetres into the head's feed units and rows.
 */
#include "DriverSettings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <cups/ppd.h>
#include <functional>
#include <memory>
#include <sstream>

// The PPD interface is libcups' (deprecated in favour of IPP Everywhere, still what CUPS 2.x
// hands a classic driver).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kImpactFeedUnits = 144; // ESC J and GS V count 1/144 inch on the impact series
constexpr int kImpactBandRows = 8;    // the 8 pins of an ESC * bit image line
constexpr int kThermalBandRows = 24;  // rows of one GS v 0 band: the printers' buffer takes it

// A number at the start of a choice such as "10mm" or "100ms"; fallback when there is none.
int LeadingNumber(const char* text, int fallback) {
    if (!text)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // For example, "10mm" gives 10; "mm", "-5" and "200000" all give fallback.
    return end == text || value < 0 || value > 100000 ? fallback : static_cast<int>(value);
}

bool Is(const char* value, const char* what) {
    return value && strcasecmp(value, what) == 0;
}

// The options, each asked by its PPD keyword; nullptr when neither the PPD nor the job says.
using ChoiceOf = std::function<const char*(const char*)>;

void ApplyOptions(DriverSettings& s, const ChoiceOf& choice) {
    if (const char* v = choice("CutWhen"))
        s.cutWhen = Is(v, "None") ? CutWhen::None : Is(v, "Page") ? CutWhen::Page : CutWhen::Job;
    // This is assigned even when no choice exists, so a missing CutKind means a partial cut; the
    // same holds for DrawerPin, which then means pin 2.
    s.fullCut = Is(choice("CutKind"), "Full");
    s.cutFeedMm = LeadingNumber(choice("CutFeed"), s.cutFeedMm);
    if (const char* v = choice("TrimTop"))
        s.trimTop = !Is(v, "False") && !Is(v, "No") && !Is(v, "off");
    if (const char* v = choice("TrimBottom"))
        s.trimBottom = !Is(v, "False") && !Is(v, "No") && !Is(v, "off");
    if (const char* v = choice("BlankGap"))
        s.blankGapMm = Is(v, "Unlimited") ? -1 : LeadingNumber(v, s.blankGapMm);
    if (const char* v = choice("DrawerWhen"))
        s.drawer = Is(v, "Before")  ? DrawerWhen::Before
                   : Is(v, "After") ? DrawerWhen::After
                                    : DrawerWhen::None;
    s.drawerPin = Is(choice("DrawerPin"), "Pin5") ? 5 : 2;
    s.drawerPulseMs = LeadingNumber(choice("DrawerPulse"), s.drawerPulseMs);
    if (const char* v = choice("CodePage"))
        s.codeTable = Is(v, "PC437") ? kCodeTablePc437 : kCodeTablePc858;
    // Font B is used only when the head's Font B cell differs from Font A's.
    s.fontB = s.head.hasFontB && Is(choice("TextFont"), "B");
    if (const char* v = choice("charset"))
        s.charset = v;
}

// The series' head from the PPD's Setwell attributes.
bool ReadHead(ppd_file_t* ppd, SeriesHead& head, std::string* error) {
    auto attr = [&](const char* name) -> const char* {
        ppd_attr_t* a = ppdFindAttr(ppd, name, nullptr);
        return a && a->value ? a->value : nullptr;
    };
    const char* kind = attr("SetwellHead");
    const char* dots = attr("SetwellHeadDots");
    const char* dpi = attr("SetwellHeadDpi");
    const char* text = attr("SetwellTextWidth");
    // All four attributes are required; SetwellCutterMm alone is optional.
    if (!kind || !dots || !dpi || !text) {
        *error = "The PPD file is not one of this driver's (it has no SetwellHead attributes).";
        return false;
    }
    head.kind = Is(kind, "impact") ? HeadKind::Impact : HeadKind::Thermal;
    head.dots = LeadingNumber(dots, 0);
    std::istringstream d(dpi), t(text);
    // The dpi attribute holds two numbers and the text attribute holds four; if there are fewer,
    // the stream fails and the check below rejects it.
    d >> head.dpiX >> head.dpiY;
    t >> head.textWidth >> head.fontA >> head.fontB >> head.wide;
    if (head.dots <= 0 || !d || !t || head.dpiX <= 0 || head.dpiY <= 0 || head.fontA <= 0 ||
        head.fontB <= 0 || head.wide <= 0) {
        *error = "The PPD file's SetwellHead attributes do not make sense.";
        return false;
    }
    head.cutterMm = LeadingNumber(attr("SetwellCutterMm"), head.cutterMm);
    head.hasFontB = head.fontB != head.fontA;
    if (head.kind == HeadKind::Impact) {
        head.feedUnits = kImpactFeedUnits;
        head.bandRows = kImpactBandRows;
    } else {
        // Thermal feeds count in dots, so a feed unit equals one row.
        head.feedUnits = head.dpiY;
        head.bandRows = kThermalBandRows;
    }
    return true;
}

struct PpdClose {
    void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};

} // namespace

int DriverSettings::FeedUnitsForMm(int mm) const {
    // For example, 10 mm at 203 units is 2030/25.4 ≈ 79.9, which rounds to 80; at 144 units it is
    // about 56.7, which rounds to 57.
    return static_cast<int>(std::lround(mm * head.feedUnits / kMmPerInch));
}

int DriverSettings::RowsForMm(int mm) const {
    return static_cast<int>(std::lround(mm * head.dpiY / kMmPerInch));
}

std::optional<DriverSettings> ReadDriverSettings(const char* ppdPath, const char* options,
                                                 std::string* error) {
    DriverSettings s;
    cups_option_t* parsed = nullptr;
    const int count = cupsParseOptions(options ? options : "", 0, &parsed);
    // The parsed options are freed on every return path, including the nullopt ones.
    std::unique_ptr<cups_option_t, std::function<void(cups_option_t*)>> keep(
        parsed, [count](cups_option_t* o) { cupsFreeOptions(count, o); });
    auto fromJob = [&](const char* name) { return cupsGetOption(name, count, parsed); };

    // With no PPD, the head keeps SeriesHead's defaults.
    if (!ppdPath || !*ppdPath) {
        ApplyOptions(s, fromJob);
        return s;
    }
    std::unique_ptr<ppd_file_t, PpdClose> ppd(ppdOpenFile(ppdPath));
    if (!ppd) {
        int line = 0;
        const ppd_status_t status = ppdLastError(&line);
        *error = std::string("Cannot read the PPD file ") + ppdPath + ": " +
                 ppdErrorString(status) + " (line " + std::to_string(line) + ").";
        return std::nullopt;
    }
    if (!ReadHead(ppd.get(), s.head, error))
        return std::nullopt;
    // The defaults must be marked before the job's options so the job's choices replace them.
    ppdMarkDefaults(ppd.get());
    cupsMarkOptions(ppd.get(), count, parsed);
    ApplyOptions(s, [&](const char* name) -> const char* {
        if (ppd_choice_t* c = ppdFindMarkedChoice(ppd.get(), name))
            return c->choice;
        return fromJob(name);
    });
    return s;
}

#pragma GCC diagnostic pop
