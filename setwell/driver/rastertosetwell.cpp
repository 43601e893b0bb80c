// rastertosetwell: the CUPS filter from CUPS raster (what cups-filters makes of PDF, images and
// PostScript) to the ESC/POS of the receipt printer series. It streams: each band goes out as
// soon as it is complete, and memory does not grow with the page's length.

#include "CopySpool.h"
#include "FilterRun.h"
#include "RasterBands.h"
#include "RasterInput.h"
#include "RasterRows.h"
#include "ReceiptJob.h"
#include "StatusChannel.h"

#include <cstdlib>
#include <cups/raster.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

enum class PageResult { Done, Cancelled, Failed };

PageResult PrintPage(cups_raster_t* raster, const cups_page_header2_t& header, int page,
                     const FilterRun& run, RasterBands& bands, CopySpool* spool) {
    RasterRows rows(header, run.settings.head);
    std::vector<uint8_t> line(header.cupsBytesPerLine),
        row(static_cast<std::size_t>(rows.RowBytes()));
    bands.BeginPage();
    for (unsigned y = 0; y < header.cupsHeight; ++y) {
        if (Cancelled())
            return PageResult::Cancelled;
        if (cupsRasterReadPixels(raster, line.data(), header.cupsBytesPerLine) <
            header.cupsBytesPerLine) {
            if (Cancelled())
                return PageResult::Cancelled;
            Report("ERROR", "The raster data of page " + std::to_string(page) +
                                " ended early, at line " + std::to_string(y) + " of " +
                                std::to_string(header.cupsHeight) + "; the job is not complete.");
            return PageResult::Failed;
        }
        for (int n = rows.RowsFor(y); n > 0; --n) {
            rows.Convert(line.data(), row.data());
            if (spool)
                spool->AddRow(row.data(), rows.RowBytes());
            if (!bands.Row(row.data()))
                return PageResult::Failed;
        }
    }
    return bands.EndPage() ? PageResult::Done : PageResult::Failed;
}

} // namespace

int main(int argc, char** argv) {
    auto run = StartFilter("rastertosetwell", argc, argv);
    if (!run)
        return 1;
    RasterInput input(run->input);
    switch (input.Open()) {
    case RasterInput::Start::Raster:
        break;
    case RasterInput::Start::Empty:
        // The filter before this one (cups-filters' imagetoraster, gstoraster) made nothing;
        // its own message says why.
        Report("ERROR", "No raster data came from the conversion before the driver, so "
                        "nothing was printed; the picture or document could not be converted.");
        return 1;
    case RasterInput::Start::NotRaster:
        Report("ERROR", "The print data is not CUPS raster.");
        return 1;
    }
    StatusChannel status(STDOUT_FILENO, LanguageOf(std::getenv("LANG")));
    PrinterOutput out(STDOUT_FILENO);
    out.SendThrough(&status);
    ReceiptJob job(run->settings, out);
    // Copies arrive as the document's pages over again: each page waits until it is known
    // where it belongs, so that each copy is whole and gets its own cut.
    std::optional<CopySpool> spool;
    std::string error;
    if (run->copies > 1 && !spool.emplace(run->copies, run->options).Open(&error)) {
        Report("ERROR", error);
        return 1;
    }
    RasterBands bands(run->settings, spool ? spool->Output() : out);
    job.Begin();
    out.Flush();

    cups_page_header2_t header;
    int page = 0;
    PageResult result = PageResult::Done;
    while (result == PageResult::Done && !Cancelled()) {
        const RasterInput::Next next = input.NextPage(&header);
        if (next == RasterInput::Next::End)
            break;
        if (next == RasterInput::Next::Broken) {
            if (!Cancelled()) {
                Report("ERROR", input.Error());
                result = PageResult::Failed;
            }
            break;
        }
        ++page;
        Report("INFO", "Printing page " + std::to_string(page));
        if (const std::string why = RasterRows::Unsupported(header, run->settings.head);
            !why.empty()) {
            Report("ERROR", why);
            result = PageResult::Failed;
            break;
        }
        result = PrintPage(input.Raster(), header, page, *run, bands, spool ? &*spool : nullptr);
        if (result != PageResult::Done)
            break;
        if (spool) {
            const CopySpool::Place place = spool->EndPage(bands.PagePrinted());
            if (place == CopySpool::Place::Failed) {
                Report("ERROR", "Cannot keep a page for its copies: " + spool->Error());
                return 1;
            }
            if (place == CopySpool::Place::Kept) {
                Report("PAGE", std::to_string(page) + " 1");
                continue;
            }
            if (place == CopySpool::Place::NewCopy)
                job.EndCopy();
            if (!spool->SendTo(out)) {
                result = PageResult::Failed;
                break;
            }
        }
        job.EndPage(bands.PagePrinted());
        Report("PAGE", std::to_string(page) + " 1");
    }
    if (result != PageResult::Done || Cancelled()) {
        // Whole commands only: the rows read so far go out as a band; no feed, no cut; the
        // printer is left as the next job expects it.
        bands.EndPageEarly();
        if (spool)
            spool->SendTo(out);
        out.Flush();
        if (Cancelled()) {
            Report("INFO", "The job was cancelled.");
            return 0;
        }
        if (out.Failed()) {
            Report("ERROR", "Cannot send to the printer: " + out.Error());
            return 1;
        }
        if (spool && spool->Output().Failed()) {
            Report("ERROR", "Cannot keep a page for its copies: " + spool->Output().Error());
            return 1;
        }
        if (result == PageResult::Failed)
            return 1;
        Report("INFO", "The job was cancelled.");
        return 0;
    }
    if (page == 0) {
        Report("ERROR", "The raster data holds no page; nothing was printed.");
        return 1;
    }
    if (spool && !spool->SendKeptCopies(out, job)) {
        Report("ERROR", "Cannot print the copies kept back: " + spool->Error());
        return 1;
    }
    // Asked before the cut: the receipt ends at the cut on the printer's side too.
    status.AskConfirmation(out.Buffer());
    job.Finish();
    if (!out.Flush()) {
        if (Cancelled()) {
            Report("INFO", "The job was cancelled.");
            return 0;
        }
        Report("ERROR", "Cannot send to the printer: " + out.Error());
        return 1;
    }
    const BandStats& s = bands.Stats();
    Report("DEBUG", "rastertosetwell: " + std::to_string(page) + " pages, " +
                        std::to_string(s.rowsPrinted) + " rows printed in " +
                        std::to_string(s.bands) + " bands, " + std::to_string(s.rowsFed) +
                        " white rows fed, " + std::to_string(s.rowsTrimmed) + " trimmed, " +
                        std::to_string(out.Written()) + " bytes");
    // Complete once the printer has printed it all.
    return FinishJob(status);
}
