#pragma once
// The messages the filters give about the printer itself, in the job's language: cupsd runs a
// filter with LANG from the job's attributes-natural-language, and lpstat and the print
// dialogs show the INFO line as it is. English, or Chinese for a zh job.

enum class FilterText {
    PaperEnd,     // the roll is empty
    PaperLow,     // the roll is nearly used up
    CoverOpen,    // the cover is open
    PrinterError, // cutter, head or another error the printer reports
    Offline,      // offline for a reason the printer does not give
    Ready,        // a problem shown earlier is gone
    NotTaking,    // the printer takes no data and does not answer
    Unconfirmed,  // the printer never answered: the receipt may or may not have printed
    OneWay,       // the link carries nothing back
};

enum class FilterLanguage { English, Chinese };

// The language of a LANG value (null or empty: English).
FilterLanguage LanguageOf(const char* lang);
// The text of id in the language.
const char* Text(FilterText id, FilterLanguage language);
