// Receipts painted at the printer's resolution: the sample receipt against its reviewed
// reference picture, and dots exactly where the layout put them.

#include "ReceiptImages.h"
#include "TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(ReceiptRenderer, SampleReceiptMatchesTheReferencePicture) {
    const std::string bytes = ReadFileBytes(PORTWISE_TEST_DATA "/printer_sample_receipt.bin");
    ASSERT_FALSE(bytes.empty());
    ReceiptRenderer renderer;
    const QImage picture = renderer.Render(Interpret(bytes));
    EXPECT_EQ(picture.width(), 576);
    EXPECT_EQ(picture.format(), QImage::Format_Mono);

    if (std::getenv("PORTWISE_WRITE_REFERENCE")) { // to renew it: review the new one by eye
        std::string error;
        ASSERT_TRUE(ReceiptRenderer::SavePng(picture, ReferencePicture(), error)) << error;
        GTEST_SKIP() << "wrote " << ReferencePicture();
    }
    const QImage reference(QString::fromLatin1(ReferencePicture()));
    ASSERT_FALSE(reference.isNull());
    EXPECT_LE(DifferingDots(picture, reference), kPictureTolerance);
}

TEST(ReceiptRenderer, PutsEveryDotWhereTheLayoutSays) {
    Receipt r;
    r.widthDots = 64;
    r.lengthDots = 40;
    RasterMark raster;
    raster.x = 10;
    raster.y = 5;
    raster.widthBytes = 1;
    raster.height = 1;
    raster.scaleX = raster.scaleY = 2;
    raster.bits = {0xA0}; // dots 0 and 2
    r.rasters.push_back(raster);
    TextRun space; // a reversed, underlined blank: a black cell with a white underline
    space.x = 30;
    space.y = 10;
    space.cellWidth = 12;
    space.height = 24;
    space.flags = kGlyphReverse;
    space.underline = 2;
    space.count = 1;
    r.text = " \n";
    r.runs.push_back(space);

    ReceiptRenderer renderer;
    const QImage img = renderer.Render(r);
    ASSERT_EQ(img.size(), QSize(64, 40));
    auto black = [&img](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    for (auto [x, y] : {std::pair{10, 5}, {11, 5}, {10, 6}, {11, 6}, {14, 5}, {15, 6}})
        EXPECT_TRUE(black(x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{12, 5}, {13, 6}, {16, 5}, {9, 5}, {10, 7}, {10, 4}})
        EXPECT_FALSE(black(x, y)) << x << "," << y;
    EXPECT_TRUE(black(30, 10));
    EXPECT_TRUE(black(41, 31));
    EXPECT_FALSE(black(42, 20)); // right of the cell
    EXPECT_FALSE(black(35, 32)); // the underline, white on black
    EXPECT_FALSE(black(35, 33));
    EXPECT_FALSE(black(35, 34)); // below the cell
}
