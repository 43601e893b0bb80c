// CUPS filter: PDF (and PostScript, which cups-filters makes PDF) to the receipt printer,
// through cups-filters' pdftopdf and Ghostscript's raster, then rastertosetwell, with the job's
// page as long as the document's longest page needs (see LongPageFilter).

#include "FilterChain.h"
#include "LongPageFilter.h"
#include "PdfPageSizes.h"

#include <string>
#include <unistd.h>

namespace {
// Ghostscript's raster filter, as cupsd chooses it by cost; pdftoraster where it is missing.
std::string RasterFilter() {
    const std::string folder = CupsFilterFolder();
    return access((folder + "gstoraster").c_str(), X_OK) == 0 ||
                   access((folder + "pdftoraster").c_str(), X_OK) != 0
               ? "gstoraster"
               : "pdftoraster";
}
} // namespace

int main(int argc, char** argv) {
    return RunLongPageFilter({"pdftosetwell", ReadPdfPageSizes, {"pdftopdf", RasterFilter()}}, argc,
                             argv);
}
