// The golden corpus: a receipt for every family of commands (tests/data/printer/NAME.bin,
// written by scripts/printer-corpus.py) rendered and compared with its reviewed picture.

#include "BarcodeReader.h"
#include "ReceiptImages.h"
#include "TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

const char* const kCorpus[] = {"text",           "code-pages", "barcodes",
                               "qr-and-barcode", "codes-2d",   "pictures"};

std::string CorpusFile(const std::string& name, const char* extension) {
    return std::string(PORTWISE_TEST_DATA) + "/printer/" + name + extension;
}

} // namespace

TEST(GoldenCorpus, EveryFamilyRendersAsReviewed) {
    const bool renew = std::getenv("PORTWISE_WRITE_REFERENCE") != nullptr;
    for (const char* name : kCorpus) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadFileBytes(CorpusFile(name, ".bin"));
        ASSERT_FALSE(bytes.empty());
        const Receipt receipt = Interpret(bytes);
        EXPECT_EQ(receipt.end, ReceiptEnd::Cut);
        EXPECT_EQ(receipt.unknown, 0u) << "a command the printer does not know";
        ReceiptRenderer renderer;
        const QImage picture = renderer.Render(receipt);
        if (renew) { // review the new pictures by eye before committing them
            std::string error;
            ASSERT_TRUE(ReceiptRenderer::SavePng(picture, CorpusFile(name, ".png"), error))
                << error;
            continue;
        }
        const QImage reference(QString::fromStdString(CorpusFile(name, ".png")));
        ASSERT_FALSE(reference.isNull());
        EXPECT_LE(DifferingDots(picture, reference), kPictureTolerance);
    }
}

TEST(GoldenCorpus, TheReceiptWithCodesReadsBack) {
    // The reviewed picture itself: a reader finds the barcode and the QR code in it.
    const QImage picture(QString::fromStdString(CorpusFile("qr-and-barcode", ".png")));
    ASSERT_FALSE(picture.isNull());
    const Read qr = Decode(picture, ZXing::BarcodeFormat::QRCode);
    EXPECT_EQ(qr.text, "https://portwise.example/r/2024-0017");
    const Read code128 = Decode(picture, ZXing::BarcodeFormat::Code128);
    EXPECT_EQ(code128.text, "R-2024-0017");
}
