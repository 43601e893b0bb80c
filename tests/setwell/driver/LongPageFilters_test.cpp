// The PDF and picture filters as cupsd runs them: cups-filters' own conversion (pdftopdf and
// Ghostscript, or imagetoraster) and rastertosetwell behind it, with the job's page as long as
// the document's longest page needs. The pages and pictures here carry a bar down each edge
// along their whole length, so the receipt's length and the width between the bars show how
// each was scaled.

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

TEST(ImageFilter, APictureIsScaledToTheRollsWidthWhateverItsLength) {
    TempDir dir;
    PrivateCupsd::MakeServerBin(dir.file("bin"));
    const ScopedEnv serverBin("CUPS_SERVERBIN", dir.file("bin"));
    struct Row {
        std::string file;
        int width, height; // pixels
        int lengthMm;      // at the head's 72 mm
    };
    const std::vector<Row> rows = {
        {"tall.png", 576, 16000, 2000}, // a receipt a POS program drew
        {"tall.jpg", 288, 8000, 2000},
        // Fits the queue's 297 mm page: printed as before, at the roll's width.
        {"short.gif", 576, 2000, 250},
    };
    for (const Row& row : rows) {
        const std::string path = dir.file(row.file);
        const std::string w = std::to_string(row.width), h = std::to_string(row.height);
        const CommandResult made = RunCommand(
            {"convert", "-size", w + "x" + h, "xc:white", "-fill", "black", "-draw",
             "rectangle 0,0 " + std::to_string(row.width / 36) + "," + h, "-draw",
             "rectangle " + std::to_string(row.width - row.width / 36) + ",0 " + w + "," + h,
             path});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        const FilterResult r = RunFilter(SETWELL_DRIVER_DIR "/imagetosetwell", Ppd("VK300EN.ppd"),
                                         path, "fit-to-page=true");
        ASSERT_EQ(r.exitCode, 0) << row.file << r.err;
        const EscPosReading receipt = ReadEscPos(r.out, 576);
        EXPECT_EQ(receipt.fault, "") << row.file;
        const int printedMm = static_cast<int>(receipt.rows.size()) / kRowsPerMm;
        EXPECT_NEAR(printedMm, row.lengthMm, row.lengthMm / 50 + 2) << row.file;
        EXPECT_NEAR(InkedWidth(receipt), 576, 16) << row.file;
    }
    // A picture whose header breaks off: imagetoraster's own message, nothing printed.
    WriteFileBytes(dir.file("cut.png"), "\x89PNG\r\n\x1a\n\0\0");
    const FilterResult cut =
        RunFilter(SETWELL_DRIVER_DIR "/imagetosetwell", Ppd("VK300EN.ppd"), dir.file("cut.png"));
    EXPECT_NE(cut.exitCode, 0);
    EXPECT_TRUE(Has(cut.err, "ERROR:")) << cut.err;
}
