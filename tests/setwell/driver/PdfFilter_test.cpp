// The PDF filter as cupsd runs it: cups-filters' own conversion (pdftopdf, Ghostscript) and
// rastertosetwell behind it, with the job's page as long as the document's longest page needs.
// The pages here carry a bar down each edge along their whole length, so the receipt's length
// and the width between the bars show how each page was scaled.

#include "DriverTestKit.h"
#include "EscPosReader.h"
#include "PrivateCupsd.h"
#include "ScopedEnv.h"
#include "TestPdf.h"

namespace {
constexpr int kRowsPerMm = 8; // 203 dpi
}

TEST(PdfFilter, EveryPageIsScaledToTheRollsWidthWhateverItsLength) {
    TempDir dir;
    PrivateCupsd::MakeServerBin(dir.file("bin"));
    const ScopedEnv serverBin("CUPS_SERVERBIN", dir.file("bin"));
    struct Row {
        double widthMm, heightMm;
        std::string options;
        int lengthMm;  // the receipt's length
        int widthDots; // between the outer edges of the bars
    };
    // An 80 mm page is scaled into the head's 72 mm (576 dots): its length by 0.9 too.
    constexpr int kFull = 576;
    const std::vector<Row> rows = {
        // Longer than the queue's 297 mm page: the page grows, the width stays the roll's.
        {80, 2000, "fit-to-page=true", 1800, kFull},
        // Whatever size the job names.
        {80, 1200, "fit-to-page=true media=80x200mm", 1080, kFull},
        {80, 1200, "fit-to-page=true PageSize=Custom.80x500mm", 1080, kFull},
        // A page that fits keeps the job's size: scaled to the width, nothing else changes.
        {80, 150, "fit-to-page=true", 135, kFull},
        // Past the longest page the driver takes (3276 mm) it is scaled down after all.
        {80, 5000, "fit-to-page=true", 3276, 80 * 8 * 3276 / 5000},
    };
    for (const Row& row : rows) {
        const std::string pdf = BarredPdf(dir, "page", row.widthMm, row.heightMm);
        const FilterResult r =
            RunFilter(SETWELL_DRIVER_DIR "/pdftosetwell", Ppd("VK300EN.ppd"), pdf, row.options);
        const std::string where = std::to_string(row.heightMm) + " mm, " + row.options;
        ASSERT_EQ(r.exitCode, 0) << where << r.err;
        const EscPosReading receipt = ReadEscPos(r.out, kFull);
        EXPECT_EQ(receipt.fault, "") << where;
        const int printedMm = static_cast<int>(receipt.rows.size()) / kRowsPerMm;
        EXPECT_NEAR(printedMm, row.lengthMm, row.lengthMm / 50 + 2) << where;
        EXPECT_NEAR(InkedWidth(receipt), row.widthDots, 16) << where;
    }
}

TEST(PdfFilter, ADamagedFileFailsWithPdftopdfsOwnMessage) {
    TempDir dir;
    PrivateCupsd::MakeServerBin(dir.file("bin"));
    const ScopedEnv serverBin("CUPS_SERVERBIN", dir.file("bin"));
    WriteFileBytes(dir.file("bad.pdf"), "%PDF-1.4\nnot a document\n");
    const FilterResult r =
        RunFilter(SETWELL_DRIVER_DIR "/pdftosetwell", Ppd("VK300EN.ppd"), dir.file("bad.pdf"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(Has(r.err, "ERROR:")) << r.err;
}
