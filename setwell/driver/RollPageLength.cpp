#include "RollPageLength.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cups/ppd.h>
#include <memory>

// The PPD interface is libcups' (deprecated in favour of IPP Everywhere, still what CUPS 2.x
// hands a classic driver).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

// A page this much longer than the chosen length still counts as fitting: sizes in mm and in
// points round differently.
constexpr double kToleranceRatio = 1.001;

struct PpdCloser {
    void operator()(ppd_file_t* ppd) const { ppdClose(ppd); }
};

// A value as cupsParseOptions reads it back: quotes, backslashes and blanks escaped.
std::string Escaped(const char* value) {
    if (value[0] == '{')
        return value; // a collection is read to its closing brace
    std::string out;
    for (const char* c = value; *c; ++c) {
        if (std::strchr("\\'\" \t\n\r", *c))
            out += '\\';
        out += *c;
    }
    return out;
}

} // namespace

std::optional<double> LengthForPages(const std::vector<PageBox>& pages, const RollPage& roll) {
    if (roll.printableWidth <= 0 || roll.length <= 0)
        return std::nullopt;
    double needed = 0;
    for (const PageBox& page : pages)
        if (page.width > 0 && page.height > 0)
            needed = std::max(needed, page.height * roll.printableWidth / page.width +
                                          roll.marginsTopBottom);
    if (needed <= roll.length * kToleranceRatio)
        return std::nullopt;
    const double length = std::min(needed, roll.longest);
    if (length <= roll.length)
        return std::nullopt;
    return length;
}

std::optional<RollPage> ReadRollPage(const char* ppdPath, const char* options) {
    if (!ppdPath || !*ppdPath)
        return std::nullopt;
    const std::unique_ptr<ppd_file_t, PpdCloser> ppd(ppdOpenFile(ppdPath));
    if (!ppd)
        return std::nullopt;
    ppdMarkDefaults(ppd.get());
    cups_option_t* list = nullptr;
    const int count = cupsParseOptions(options, 0, &list);
    cupsMarkOptions(ppd.get(), count, list);
    cupsFreeOptions(count, list);
    const ppd_size_t* size = ppdPageSize(ppd.get(), nullptr);
    if (!size)
        return std::nullopt;
    RollPage roll;
    roll.width = size->width;
    roll.length = size->length;
    roll.printableWidth = size->right - size->left;
    roll.marginsTopBottom = size->length - (size->top - size->bottom);
    roll.longest = size->length;
    if (ppd->variable_sizes)
        roll.longest = std::max<double>(roll.longest, ppd->custom_max[1]);
    for (int i = 0; i < ppd->num_sizes; ++i)
        roll.longest = std::max<double>(roll.longest, ppd->sizes[i].length);
    return roll;
}

std::string WithCustomPageSize(const char* options, double width, double length) {
    cups_option_t* list = nullptr;
    int count = cupsParseOptions(options, 0, &list);
    for (const char* name : {"PageSize", "PageRegion", "media", "media-col"})
        count = cupsRemoveOption(name, count, &list);
    char size[64];
    std::snprintf(size, sizeof size, "Custom.%.2fx%.2f", width, length);
    count = cupsAddOption("PageSize", size, count, &list);
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (!out.empty())
            out += ' ';
        out += list[i].name;
        out += '=';
        out += Escaped(list[i].value);
    }
    cupsFreeOptions(count, list);
    return out;
}

#pragma GCC diagnostic pop
