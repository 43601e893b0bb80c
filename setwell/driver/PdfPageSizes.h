#pragma once
// The sizes of a PDF document's pages as they show (the trim box, as cups-filters scales it,
// turned by the page's /Rotate), read with qpdf.

#include "RollPageLength.h"

#include <optional>
#include <string>
#include <vector>

// nullopt, with *error set, when the file is no PDF qpdf can read (damaged, encrypted).
std::optional<std::vector<PageBox>> ReadPdfPageSizes(const std::string& path, std::string* error);
