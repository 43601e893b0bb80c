/*
 * Holds the receipt options offered as IPP vendor attributes, filters them by series, and turns a
 * job's IPP name and value pairs into the PPD-style option text that ReadDriverSettings parses.
 * SettingsFor checks each value against the option's own keywords before adding it, then puts the
 * series' head and font limits over the parsed settings.
 */
#include "ReceiptOptions.h"

#include <algorithm>
#include <cstring>

const std::vector<ReceiptOption>& ReceiptOptions() {
    // Built once, on the first call; OptionsOf hands out pointers into this static vector, so they
    // stay valid for the life of the program.
    static const std::vector<ReceiptOption> options = {
        {"cut-when", "CutWhen", false, {"job", "page", "none"}, false},
        {"cut-kind", "CutKind", false, {"partial", "full"}, false},
        {"cut-feed", "CutFeed", false, {"0mm", "3mm", "5mm", "10mm", "20mm"}, false},
        {"trim-top", "TrimTop", true, {"true", "false"}, false},
        {"trim-bottom", "TrimBottom", true, {"true", "false"}, false},
        {"blank-gap",
         "BlankGap",
         false,
         {"10mm", "2mm", "5mm", "20mm", "50mm", "unlimited"},
         false},
        {"drawer-when", "DrawerWhen", false, {"none", "before", "after"}, false},
        {"drawer-pin", "DrawerPin", false, {"pin2", "pin5"}, false},
        {"drawer-pulse", "DrawerPulse", false, {"100ms", "50ms", "200ms"}, false},
        {"code-page", "CodePage", false, {"pc858", "pc437"}, false},
        {"text-font", "TextFont", false, {"a", "b"}, true},
    };
    return options;
}

std::vector<const ReceiptOption*> OptionsOf(const ReceiptSeries& series) {
    std::vector<const ReceiptOption*> out;
    for (const ReceiptOption& o : ReceiptOptions())
        if (!o.thermalOnly || series.head.kind == HeadKind::Thermal)
            out.push_back(&o);
    return out;
}

DriverSettings SettingsFor(const ReceiptSeries& series,
                           const std::vector<std::pair<std::string, std::string>>& ipp) {
    std::string text;
    bool trim = false;
    for (const auto& [name, value] : ipp) {
        if (name == "finishings") {
            // The enum's keywords, one or more ("trim", "none", "trim,punch" ...).
            trim = value.find("trim") != std::string::npos;
            continue;
        }
        for (const ReceiptOption* o : OptionsOf(series)) {
            if (name != o->ipp)
                continue;
            // Matched without regard to case, but the client's own spelling goes into the text:
            // {"cut-when", "PAGE"} adds "CutWhen=PAGE ".
            const bool known = std::any_of(o->values.begin(), o->values.end(), [&](const char* v) {
                return strcasecmp(v, value.c_str()) == 0;
            });
            if (known)
                text += std::string(o->ppd) + "=" + value + " ";
        }
    }
    std::string error;
    // {"cut-when","page"},{"code-page","pc437"} gives "CutWhen=page CodePage=pc437 ". If parsing
    // fails, every option falls back to DriverSettings' defaults, and the error text is dropped.
    DriverSettings s = ReadDriverSettings(nullptr, text.c_str(), &error).value_or(DriverSettings{});
    const bool fontB = s.fontB;
    s.head = series.head;
    // Font B is kept only when the series' head has one.
    s.fontB = fontB && series.head.hasFontB;
    // The finishings trim asks for a cut at the job's end only when cut-when says none; any other
    // cut-when stands.
    if (trim && s.cutWhen == CutWhen::None)
        s.cutWhen = CutWhen::Job;
    return s;
}
