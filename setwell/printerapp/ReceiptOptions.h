#pragma once
// The receipt options of the PPD driver as IPP attributes of the printer application: each
// PPD option becomes a vendor attribute (cut-when, cut-kind, ...) whose keywords are the PPD's
// choices in lower case, so a job's IPP options turn into the very option text the PPD
// driver's code reads. cut-when decides the cut (after the job by default); IPP's own
// "finishings" trim asks for one where cut-when says none.

#include "DriverSettings.h"
#include "ReceiptSeries.h"

#include <string>
#include <utility>
#include <vector>

struct ReceiptOption {
    const char* ipp;                 // the IPP attribute name
    const char* ppd;                 // the PPD option keyword
    bool boolean;                    // IPP boolean (true/false) instead of keywords
    std::vector<const char*> values; // keywords, default first
    bool thermalOnly;                // only the thermal series have it
};

const std::vector<ReceiptOption>& ReceiptOptions();

// The options a series offers.
std::vector<const ReceiptOption*> OptionsOf(const ReceiptSeries& series);

// What a job prints with: the series' head, and the options as IPP gave them (name and value
// text pairs, e.g. {"cut-when", "page"}, {"finishings", "trim"}). Values that are not the
// option's own are ignored (the default stays), so nothing a client sends reaches the driver
// unchecked.
DriverSettings SettingsFor(const ReceiptSeries& series,
                           const std::vector<std::pair<std::string, std::string>>& ipp);
