// Barcodes and two-dimensional codes as portwise-printer draws them, read back from the
// picture by a real reader (zxing-cpp): every symbology of GS k and the codes of GS ( k must
// give back the data that was sent.

#include "BarcodeReader.h"
#include "ReceiptImages.h"

#include <gtest/gtest.h>

namespace {

const std::string ESC = "\x1b", GS = "\x1d";

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// GS ( k with its pL pH.
std::string TwoD(int cn, int fn, const std::string& params) {
    const std::size_t n = params.size() + 2;
    return GS + "(k" + Bytes({static_cast<int>(n & 0xFF), static_cast<int>(n >> 8), cn, fn}) +
           params;
}

} // namespace

TEST(BarcodeReading, EveryBarcodeSymbologyReadsBack) {
    struct Case {
        const char* name;
        std::string command; // GS k m ...
        ZXing::BarcodeFormat format;
        std::string read;
    };
    const std::vector<Case> cases = {
        {"UPC-A", GS + "kA" + Bytes({11}) + "01234567890", ZXing::BarcodeFormat::UPCA,
         "012345678905"},
        {"UPC-E", GS + "kB" + Bytes({8}) + "01234565", ZXing::BarcodeFormat::UPCE, "01234565"},
        {"EAN-13", GS + "kC" + Bytes({12}) + "400638133393", ZXing::BarcodeFormat::EAN13,
         "4006381333931"},
        {"EAN-8", GS + "kD" + Bytes({7}) + "9638507", ZXing::BarcodeFormat::EAN8, "96385074"},
        {"CODE39", GS + "kE" + Bytes({7}) + "ABC-123", ZXing::BarcodeFormat::Code39, "ABC-123"},
        {"ITF", GS + "kF" + Bytes({8}) + "12345678", ZXing::BarcodeFormat::ITF, "12345678"},
        // Read with its start and stop characters, so those are checked too.
        {"CODABAR", GS + "kG" + Bytes({7}) + "A40156B", ZXing::BarcodeFormat::Codabar, "A40156B"},
        {"CODE93", GS + "kH" + Bytes({11}) + "CODE93 TEST", ZXing::BarcodeFormat::Code93,
         "CODE93 TEST"},
        {"CODE128, code set B", GS + "kI" + Bytes({13}) + "{BPortwise-17",
         ZXing::BarcodeFormat::Code128, "Portwise-17"},
        {"CODE128, code sets B then C",
         GS + "kI" + Bytes({8, '{', 'B', 'A', 'B', '{', 'C', 12, 34}),
         ZXing::BarcodeFormat::Code128, "AB1234"},
        {"CODE39 in the NUL-ended form", GS + "k" + Bytes({4}) + "PW17" + Bytes({0}),
         ZXing::BarcodeFormat::Code39, "PW17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Centred on the paper, 80 dots high, narrow modules of 2 dots, the text below.
        const Receipt r = Interpret(ESC + "a1" + GS + "h" + Bytes({80}) + GS + "w" + Bytes({2}) +
                                    GS + "H" + Bytes({2}) + c.command + "\n");
        ASSERT_EQ(r.rasters.size(), 1u) << "nothing printed";
        ReceiptRenderer renderer;
        const Read read = Decode(renderer.Render(r));
        EXPECT_EQ(read.format, c.format);
        EXPECT_EQ(read.text, c.read);
        // The human-readable text below the bars; the symbol and its text in the .txt.
        ASSERT_EQ(r.runs.size(), 1u);
        EXPECT_EQ(r.runs[0].y, 80);
        EXPECT_EQ(r.TextLines().at(0).front(), '[') << r.text; // "[EAN-13: 4006381333931]"
    }
    // Data a symbology cannot carry prints nothing, and the text after it prints as usual.
    const Receipt bad = Interpret(GS + "kC" + Bytes({5}) + "12AB5" + "after\n");
    EXPECT_TRUE(bad.rasters.empty());
    EXPECT_EQ(bad.skipped, 1u);
    EXPECT_EQ(bad.TextLines(), std::vector<std::string>{"after"});
}

TEST(BarcodeReading, TwoDimensionalCodesReadBack) {
    const std::string url = "https://portwise.example/receipt/17?total=14.70";
    struct Case {
        const char* name;
        std::string commands;
        ZXing::BarcodeFormat format;
        std::string read;
    };
    const std::vector<Case> cases = {
        {"QR code, module 4, error correction M",
         TwoD(49, 65, Bytes({50, 0})) + TwoD(49, 67, Bytes({4})) + TwoD(49, 69, Bytes({49})) +
             TwoD(49, 80, "0" + url) + TwoD(49, 81, "0"),
         ZXing::BarcodeFormat::QRCode, url},
        {"Micro QR code",
         TwoD(49, 65, Bytes({51, 0})) + TwoD(49, 67, Bytes({5})) + TwoD(49, 80, "012345") +
             TwoD(49, 81, "0"),
         ZXing::BarcodeFormat::MicroQRCode, "12345"},
        {"PDF417", TwoD(48, 67, Bytes({3})) + TwoD(48, 80, "0" + url) + TwoD(48, 81, "0"),
         ZXing::BarcodeFormat::PDF417, url},
        {"Data Matrix", TwoD(54, 67, Bytes({5})) + TwoD(54, 80, "0" + url) + TwoD(54, 81, "0"),
         ZXing::BarcodeFormat::DataMatrix, url},
        {"Aztec code", TwoD(53, 67, Bytes({5})) + TwoD(53, 80, "0" + url) + TwoD(53, 81, "0"),
         ZXing::BarcodeFormat::Aztec, url},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Receipt r = Interpret(ESC + "a1" + c.commands + "\n");
        ASSERT_EQ(r.rasters.size(), 1u) << "nothing printed";
        ReceiptRenderer renderer;
        const Read read = Decode(renderer.Render(r));
        EXPECT_EQ(read.format, c.format);
        EXPECT_EQ(read.text, c.read);
    }
    // Printing with nothing stored prints nothing.
    const Receipt none = Interpret(TwoD(49, 81, "0") + "x\n");
    EXPECT_TRUE(none.rasters.empty());
}
