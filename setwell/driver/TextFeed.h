#pragma once
// The characters of a text job to laid-out lines, the same for every route that prints text:
// a byte order mark at the start dropped, CR, LF and CR LF each one line break, a form feed
// the end of a page, tabs to the layout's tab stops, and what the printer cannot show as '?'
// (counted).

#include "DriverSettings.h"
#include "TextEncoding.h"
#include "TextLayout.h"

#include <cstdint>
#include <functional>

class TextFeed {
public:
    TextFeed(const SeriesHead& head, bool fontB, PrinterCharset& charset, TextLayout& layout,
             std::function<void()> endPage);

    void Put(char32_t c);
    // The end of the text: its last line goes out.
    void Finish();
    // Characters printed as '?'.
    uint64_t Missing() const { return missing_; }

private:
    const SeriesHead& head_;
    int narrow_;
    PrinterCharset& charset_;
    TextLayout& layout_;
    std::function<void()> endPage_;
    bool first_ = true;
    bool afterCr_ = false;
    uint64_t missing_ = 0;
};
