// Picture data that holds real-time commands: a receipt printer acts on DLE DC4 1 (a drawer
// pulse) the moment it arrives, inside GS v 0 data too, as portwise-printer does. Through the
// queue and the driver the picture prints whole and the drawer stays shut.

#include "StatusTestKit.h"

class PictureGuard : public CupsTest {};

TEST_F(PictureGuard, ADrawerPulseInsideAPictureNeverOpensTheDrawer) {
    SensorPrinter printer("127.0.79.9", /*paperEnd=*/false);
    ASSERT_TRUE(printer.ready()) << printer.log();
    const std::string queue = Install(printer.uri());
    TempDir dir;
    constexpr unsigned kRows = 200;
    PageSpec page;
    page.height = kRows;
    // DLE DC4 1 m t (pulse on pin 2 for 500 ms), DLE ENQ 2 (recover, clearing the buffers) and
    // a DLE EOT 1 between ink.
    page.fill = [](unsigned, uint8_t* line) {
        const uint8_t pattern[] = {0x10, 0x14, 0x01, 0x00, 0x05, 0x10,
                                   0x05, 0x02, 0xFF, 0x10, 0x04, 0x01};
        for (unsigned i = 0; i < 72; ++i)
            line[i] = pattern[i % sizeof pattern];
    };
    WriteRaster(dir.file("picture.ras"), {page});
    const std::string id = Submit(queue, dir.file("picture.ras"));
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Completed(queue, id); })) << PrinterState(queue);
    EXPECT_TRUE(WaitUntil(kStateMs, [&] { return Has(printer.log(), "receipt 1 "); }))
        << printer.log();
    EXPECT_FALSE(Has(printer.log(), "drawer kick")) << printer.log();
    // Every row printed, one dot less where a DLE DC4 or DLE ENQ would have been.
    const std::string bytes = printer.allBytes();
    std::string fault;
    EXPECT_EQ(PictureRows(bytes, &fault), static_cast<int>(kRows));
    EXPECT_EQ(fault, "");
    EXPECT_EQ(Count(bytes, std::string("\x10\x14", 2)), 0);
    EXPECT_EQ(Count(bytes, std::string("\x10\x05", 2)), 0);
    EXPECT_GE(Count(bytes, std::string("\x00\x14\x01\x00\x05", 5)), static_cast<int>(kRows));
}
