#pragma once
// What the PDF and picture filters share: cups-filters scales every page (or picture) into the
// job's page size, length included, so a receipt longer in proportion than that size would
// print shrunk to a strip. These filters read the document's page sizes first and, where a
// page needs it, give the job a custom page size as long as its longest page at the printable
// width; then they run cups-filters' own conversion and rastertosetwell, as cupsd would have.
// The job's chosen size is kept whenever the document fits it.

#include "RollPageLength.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct LongPageFilter {
    const char* program; // this filter's name, for its messages
    // The sizes of the document's pages (any unit: only their proportions count); nullopt with
    // *error when they cannot be read (the conversion then runs with the job's own size and
    // says what is wrong with the file in its own words).
    std::function<std::optional<std::vector<PageBox>>(const std::string& file, std::string* error)>
        pageSizes;
    // cups-filters' programs that make CUPS raster of the file, in order.
    std::vector<std::string> conversion;
};

// The whole filter: CUPS' arguments, the print file (argument 7, else standard input, kept in
// cupsd's temp folder), the page size, the chain. Returns the exit status.
int RunLongPageFilter(const LongPageFilter& filter, int argc, char** argv);
