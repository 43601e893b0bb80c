// rastertosetwell on synthetic raster pages, without cupsd: what reaches the printer for blank
// rows, trims, bands, the end of pages and jobs, long pages, grey pages, other densities, the
// impact series, broken input and a cancelled job.

#include "DriverTestKit.h"
#include "EscPosReader.h"
#include "ScopedEnv.h"
#include "SmallDisk.h"

#include <csignal>
#include <poll.h>

namespace {

const std::string k80 = Ppd("VK300EN.ppd");
constexpr int kHead80 = 576;

// A page of the 80 mm series: 1000 rows, ink in rows [100, 110) and [400, 405).
PageSpec ReceiptPage() {
    PageSpec p;
    p.height = 1000;
    p.fill = [](unsigned y, uint8_t* line) {
        if (y >= 100 && y < 110)
            Ink(line, 96, 300);
        if (y >= 400 && y < 405)
            Ink(line, 48, 64);
    };
    return p;
}

FilterResult Print(const std::vector<PageSpec>& pages, const std::string& options = "",
                   const std::string& ppd = k80) {
    TempDir dir;
    WriteRaster(dir.file("job.ras"), pages);
    return RunFilter(kRasterFilter, ppd, dir.file("job.ras"), options);
}

std::string Names(const EscPosReading& r) {
    std::string s;
    for (const auto& c : r.commands) {
        s += (s.empty() ? "" : ", ") + c.name;
        for (int a : c.args)
            s += " " + std::to_string(a);
    }
    return s;
}

} // namespace

TEST(RasterFilter, WhiteRowsAreFedTrimmedAndShortenedNeverSentAsImage) {
    struct Row {
        std::string options;
        int firstInk;  // where the first ink row lands
        int gap;       // white rows fed between the two inked runs
        int paperRows; // paper used before the cut
    };
    // 10 mm is 80 rows at 203 dpi, 2 mm 16.
    const std::vector<Row> rows = {
        {"", 0, 80, 95},
        {"TrimTop=False", 100, 80, 195},
        {"TrimBottom=False", 0, 80, 690},
        {"BlankGap=Unlimited", 0, 290, 305},
        {"BlankGap=2mm", 0, 16, 31},
    };
    for (const Row& row : rows) {
        const FilterResult f = Print({ReceiptPage()}, row.options);
        ASSERT_EQ(f.exitCode, 0) << f.err;
        const EscPosReading r = ReadEscPos(f.out, kHead80);
        ASSERT_EQ(r.fault, "") << row.options;
        EXPECT_EQ(r.commands.front().name, "ESC @");
        EXPECT_EQ(r.whiteRowsSent, 0) << row.options;
        EXPECT_EQ(r.whiteEdgeBytes, 0) << row.options;
        EXPECT_EQ(r.paperRows, row.paperRows) << row.options << ": " << Names(r);
        // The picture: both runs, in place, and nothing else.
        ASSERT_GE(r.rows.size(), static_cast<std::size_t>(row.firstInk + 10 + row.gap + 5));
        EXPECT_EQ(r.dots(), 10 * 204 + 5 * 16) << row.options;
        EXPECT_EQ(r.rows[row.firstInk][96], 1);
        EXPECT_EQ(r.rows[row.firstInk + 9][299], 1);
        EXPECT_EQ(r.rows[row.firstInk + 10 + row.gap][48], 1) << row.options;
        EXPECT_EQ(r.last()->name, "GS V");
    }
}

TEST(RasterFilter, PagesAndJobsEndAsTheOptionsSay) {
    struct Row {
        std::string options;
        int pages;
        std::string first, last; // the commands after ESC @ and at the very end
        int cuts;
    };
    // Cut feed 5 mm: 40 dots; the tear bar 12 mm from the head: 96 dots.
    const std::vector<Row> rows = {
        {"", 1, "GS L 96", "GS V 66 0", 1},
        {"CutKind=Full", 1, "GS L 96", "GS V 65 0", 1},
        {"CutFeed=5mm", 1, "GS L 96", "GS V 66 40", 1},
        {"CutWhen=None", 1, "GS L 96", "ESC J 96", 0},
        {"CutWhen=None CutFeed=5mm", 1, "GS L 96", "ESC J 136", 0},
        {"CutWhen=Page", 3, "GS L 96", "GS V 66 0", 3},
        {"CutWhen=Job", 3, "GS L 96", "GS V 66 0", 1},
        {"DrawerWhen=Before DrawerPin=Pin5 DrawerPulse=200ms", 1, "ESC p 1 100 100", "GS V 66 0",
         1},
        {"DrawerWhen=After", 1, "GS L 96", "ESC p 0 50 50", 1},
    };
    for (const Row& row : rows) {
        const FilterResult f = Print(std::vector<PageSpec>(row.pages, ReceiptPage()), row.options);
        ASSERT_EQ(f.exitCode, 0) << f.err;
        const EscPosReading r = ReadEscPos(f.out, kHead80);
        ASSERT_EQ(r.fault, "") << row.options;
        const std::string all = Names(r);
        EXPECT_EQ(all.rfind("ESC @, " + row.first, 0), 0u) << row.options << ": " << all;
        EXPECT_EQ(all.substr(all.size() - row.last.size()), row.last) << row.options << ": " << all;
        EXPECT_EQ(r.count("GS V"), row.cuts) << row.options;
        EXPECT_EQ(r.count("ESC p"), row.options.find("Drawer") != std::string::npos ? 1 : 0);
        EXPECT_TRUE(Has(f.err, "PAGE: " + std::to_string(row.pages) + " 1")) << f.err;
    }
    // A job that prints nothing wastes no paper: no feed, no cut.
    PageSpec blank;
    const FilterResult f = Print({blank, blank});
    ASSERT_EQ(f.exitCode, 0) << f.err;
    EXPECT_EQ(Names(ReadEscPos(f.out, kHead80)), "ESC @");
}

TEST(RasterFilter, EachCopyIsAReceiptOfItsOwn) {
    // cups-filters makes copies as the document's pages over again: A for a one-page
    // document, A B A B for two pages collated.
    PageSpec a = ReceiptPage();
    PageSpec b = ReceiptPage();
    b.fill = [](unsigned y, uint8_t* line) {
        if (y >= 200 && y < 230)
            Ink(line, 0, 100);
    };
    struct Row {
        std::vector<PageSpec> pages;
        std::string copies, options;
        std::string cuts; // the commands at each cut's place, in order: "A" a page, "|" a cut
    };
    const std::vector<Row> rows = {
        {{a, a}, "2", "", "A|A|"},
        {{a, b, a, b}, "2", "", "AB|AB|"},
        {{a, b, a, b}, "2", "CutWhen=Page", "A|B|A|B|"},
        {{a, a, a}, "3", "CutWhen=None", "A-A-A-"},
        // One copy of a document whose pages repeat stays one receipt.
        {{a, b, a, b}, "1", "", "ABAB|"},
        // Uncollated copies (lp's default) come as A A B B: each copy is still whole.
        {{a, a, b, b}, "2", "", "AB|AB|"},
        {{a, a, b, b}, "2", "CutWhen=Page", "A|B|A|B|"},
        {{a, a, a, b, b, b}, "3", "collate=false", "AB|AB|AB|"},
        {{a, a, a, a, b, b}, "2", "", "AAB|AAB|"},
        {{a, b, a, b}, "2", "collate=true", "AB|AB|"},
        {{a, b, a, b},
         "2",
         "multiple-document-handling=separate-documents-collated-copies",
         "AB|AB|"},
    };
    for (const Row& row : rows) {
        TempDir dir;
        WriteRaster(dir.file("job.ras"), row.pages);
        const FilterResult f =
            RunFilter(kRasterFilter, k80, dir.file("job.ras"), row.options, row.copies);
        ASSERT_EQ(f.exitCode, 0) << f.err;
        const EscPosReading r = ReadEscPos(f.out, kHead80);
        ASSERT_EQ(r.fault, "");
        // Page A's first band is 10 rows, page B's 24: the sequence of pages and cuts.
        std::string seen;
        for (const auto& c : r.commands) {
            if (c.name == "GS v 0" && c.args == std::vector<int>{26, 10})
                seen += "A";
            else if (c.name == "GS v 0" && c.args[0] == 13 && c.args[1] == 24)
                seen += "B";
            else if (c.name == "GS V")
                seen += "|";
            else if (c.name == "ESC J" && c.args[0] == 96)
                seen += "-";
        }
        EXPECT_EQ(seen, row.cuts) << row.copies << " " << row.options;
    }
}

TEST(RasterFilter, BandsHoldAtMost24RowsOfTheirInkedBytes) {
    PageSpec p;
    p.height = 60;
    p.fill = [](unsigned y, uint8_t* line) { Ink(line, y < 48 ? 200 : 208, 264); };
    const FilterResult f = Print({p});
    ASSERT_EQ(f.exitCode, 0) << f.err;
    const EscPosReading r = ReadEscPos(f.out, kHead80);
    ASSERT_EQ(r.fault, "");
    // Bytes 25-32 of the rows hold the ink, then bytes 26-32; the margin moves with it, and is
    // back at 0 at the end.
    EXPECT_EQ(Names(r), "ESC @, GS L 200, GS v 0 8 24, GS v 0 8 24, GS L 208, GS v 0 7 12, "
                        "GS L 0, GS V 66 0");
    EXPECT_EQ(r.rows[0][200], 1);
    EXPECT_EQ(r.rows[0][199], 0);
    EXPECT_EQ(r.rows[59][208], 1);
    EXPECT_EQ(r.rows[59][207], 0);
    EXPECT_EQ(r.rows[59][263], 1);
}

TEST(RasterFilter, AThreeMetrePageCostsNoMoreMemoryThanATenCentimetreOne) {
    auto stripes = [](unsigned mm) {
        PageSpec p;
        p.height = mm * 8; // 203 dpi: 8 rows a millimetre
        p.fill = [](unsigned y, uint8_t* line) {
            if (y % 40 < 8)
                Ink(line, 0, kHead80);
        };
        return p;
    };
    const FilterResult shortOne = Print({stripes(100)});
    const FilterResult longOne = Print({stripes(3000)});
    ASSERT_EQ(shortOne.exitCode, 0) << shortOne.err;
    ASSERT_EQ(longOne.exitCode, 0) << longOne.err;
    const EscPosReading r = ReadEscPos(longOne.out, kHead80);
    ASSERT_EQ(r.fault, "");
    EXPECT_EQ(r.dots(), 600LL * 8 * kHead80); // 600 stripes of 8 rows, every row of each
    EXPECT_EQ(r.count("GS v 0"), 600);
    EXPECT_LE(longOne.maxRssKb, shortOne.maxRssKb + 512)
        << "10 cm: " << shortOne.maxRssKb << " kB, 3 m: " << longOne.maxRssKb << " kB";
}

TEST(RasterFilter, GreyAndColourPagesAreDitheredBlackStaysBlackWhiteStaysWhite) {
    struct Row {
        const char* what;
        unsigned bits;
        cups_cspace_t space;
        uint8_t white, grey, black; // the sample values of each
    };
    const std::vector<Row> rows = {
        {"8-bit K", 8, CUPS_CSPACE_K, 0, 128, 255},
        {"8-bit W", 8, CUPS_CSPACE_W, 255, 127, 0},
        {"8-bit sGray", 8, CUPS_CSPACE_SW, 255, 127, 0},
        {"24-bit RGB", 24, CUPS_CSPACE_RGB, 255, 127, 0},
    };
    for (const Row& row : rows) {
        PageSpec p;
        p.bitsPerPixel = row.bits;
        p.space = row.space;
        p.height = 300;
        const int bytes = static_cast<int>(row.bits / 8);
        p.fill = [&](unsigned y, uint8_t* line) {
            const uint8_t v = y < 100 ? row.grey : y < 200 ? row.black : row.white;
            std::memset(line, v, kHead80 * bytes);
        };
        const FilterResult f = Print({p}, "TrimBottom=False");
        ASSERT_EQ(f.exitCode, 0) << f.err;
        const EscPosReading r = ReadEscPos(f.out, kHead80);
        ASSERT_EQ(r.fault, "") << row.what;
        ASSERT_EQ(r.paperRows, 300) << row.what;
        long long grey = 0, black = 0, white = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < kHead80; ++x) {
                const int d = y < static_cast<int>(r.rows.size()) ? r.rows[y][x] : 0;
                (y < 100 ? grey : y < 200 ? black : white) += d;
            }
        EXPECT_NEAR(static_cast<double>(grey) / (100 * kHead80), 0.5, 0.05) << row.what;
        EXPECT_EQ(black, 100 * kHead80) << row.what;
        EXPECT_EQ(white, 0) << row.what;
    }
}

TEST(RasterFilter, PagesOfOtherDensitiesAndFullPageRastersLandOnTheHead) {
    // 406 dpi: every second dot and row.
    PageSpec fine;
    fine.width = 1152;
    fine.height = 400;
    fine.dpiX = fine.dpiY = 406;
    fine.fill = [](unsigned y, uint8_t* line) {
        if (y >= 100 && y < 300)
            Ink(line, 400, 600);
    };
    // The whole 80 mm page, its imageable area 11.24 pt (32 dots) in.
    PageSpec full;
    full.width = 639;
    full.height = 10;
    full.imagingLeft = 11.24f;
    full.pageWidth = 227;
    full.fill = [](unsigned, uint8_t* line) { Ink(line, 32, 64); };
    struct Row {
        PageSpec page;
        int x0, x1, height;
    };
    for (const Row& row : {Row{fine, 200, 300, 100}, Row{full, 0, 32, 10}}) {
        const FilterResult f = Print({row.page});
        ASSERT_EQ(f.exitCode, 0) << f.err;
        const EscPosReading r = ReadEscPos(f.out, kHead80);
        ASSERT_EQ(r.fault, "");
        EXPECT_EQ(r.dots(), static_cast<long long>(row.x1 - row.x0) * row.height);
        EXPECT_EQ(r.rows.at(0).at(row.x0), 1);
        EXPECT_EQ(r.rows.at(row.height - 1).at(row.x1 - 1), 1);
    }
}

TEST(RasterFilter, TheImpactSeriesGetsEightPinBitImageLines) {
    PageSpec p;
    p.width = 200;
    p.height = 60;
    p.dpiX = 80;
    p.dpiY = 72;
    p.fill = [](unsigned y, uint8_t* line) {
        if (y >= 20 && y < 33)
            Ink(line, 10 + static_cast<int>(y) - 20, 50);
    };
    const FilterResult f = Print({p}, "CutWhen=None", Ppd("VK200_76EN.ppd"));
    ASSERT_EQ(f.exitCode, 0) << f.err;
    const EscPosReading r = ReadEscPos(f.out, 200, 2);
    ASSERT_EQ(r.fault, "");
    // 8 rows, then the 5 left; ESC J moves by the rows printed (1/144 inch units, 2 a row);
    // the tear bar is 27 mm on: 153 units.
    EXPECT_EQ(Names(r), "ESC @, ESC * 0 50, ESC J 16, ESC * 0 50, ESC J 10, ESC J 153");
    EXPECT_EQ(r.dots(), [] {
        long long n = 0;
        for (int y = 20; y < 33; ++y)
            n += 50 - (10 + y - 20);
        return n;
    }());
    EXPECT_EQ(r.rows.at(0).at(10), 1);
    EXPECT_EQ(r.rows.at(0).at(9), 0);
    EXPECT_EQ(r.rows.at(12).at(22), 1);
    EXPECT_EQ(r.rows.at(12).at(21), 0);
    // Cuts feed to the cutter like the thermal series'.
    const EscPosReading cut =
        ReadEscPos(Print({p}, "CutFeed=10mm", Ppd("VK200_76EN.ppd")).out, 200, 2);
    ASSERT_NE(cut.last(), nullptr);
    EXPECT_EQ(cut.last()->name, "GS V");
    EXPECT_EQ(cut.last()->args, (std::vector<int>{66, 57}));
}

TEST(RasterFilter, BrokenInputIsAnErrorAndThePrinterGetsWholeCommandsOnly) {
    TempDir dir;
    PageSpec p;
    p.height = 300;
    p.fill = [](unsigned y, uint8_t* line) { Ink(line, 0, 8 + static_cast<int>(y % 64)); };
    WriteRaster(dir.file("job.ras"), {p});
    const std::string whole = ReadFileBytes(dir.file("job.ras"));
    WriteFileBytes(dir.file("cut.ras"), whole.substr(0, whole.size() / 2));
    const FilterResult f = RunFilter(kRasterFilter, k80, dir.file("cut.ras"));
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_TRUE(Has(f.err, "ERROR: The raster data of page 1 ended early")) << f.err;
    const EscPosReading r = ReadEscPos(f.out, kHead80);
    EXPECT_EQ(r.fault, "");
    EXPECT_EQ(r.count("GS V"), 0);
    EXPECT_GT(r.count("GS v 0"), 0);

    // Formats it cannot print, input that is no raster, a PPD that is not this driver's, and
    // wrong arguments: each an ERROR line and exit status 1.
    PageSpec deep;
    deep.bitsPerPixel = 16;
    WriteRaster(dir.file("deep.ras"), {deep});
    WriteFileBytes(dir.file("text.txt"), "not raster\n");
    WriteFileBytes(dir.file("other.ppd"), "*PPD-Adobe: \"4.3\"\n*ModelName: \"Other\"\n");
    struct Row {
        std::vector<std::string> argv;
        std::string ppd, error;
    };
    const std::vector<Row> rows = {
        {{kRasterFilter, "1", "u", "t", "1", "", dir.file("deep.ras")}, k80, "does not print"},
        {{kRasterFilter, "1", "u", "t", "1", "", dir.file("text.txt")}, k80, "not CUPS raster"},
        {{kRasterFilter, "1", "u", "t", "1", "", dir.file("job.ras")},
         dir.file("other.ppd"),
         "not one of this driver's"},
        {{kRasterFilter, "1", "u"}, k80, "usage: rastertosetwell"},
    };
    for (const Row& row : rows) {
        std::vector<std::string> argv = {"env", "PPD=" + row.ppd};
        argv.insert(argv.end(), row.argv.begin(), row.argv.end());
        const CommandResult c = RunCommand(argv);
        EXPECT_EQ(c.exitCode, 1) << row.error;
        EXPECT_TRUE(Has(c.err, "ERROR: ") && Has(c.err, row.error)) << c.err;
    }
}

TEST(RasterFilter, BandsGoOutWhileItReadsAndSigtermEndsTheBandWithoutACut) {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        setenv("PPD", k80.c_str(), 1);
        execl(kRasterFilter, kRasterFilter, "7", "u", "t", "1", "", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    // A page of 500 rows, of which 30 are sent for now.
    cups_raster_t* ras = cupsRasterOpen(in[1], CUPS_RASTER_WRITE);
    cups_page_header2_t h{};
    h.HWResolution[0] = h.HWResolution[1] = 203;
    h.cupsWidth = kHead80;
    h.cupsHeight = 500;
    h.cupsBitsPerPixel = h.cupsBitsPerColor = 1;
    h.cupsBytesPerLine = kHead80 / 8;
    h.cupsColorSpace = CUPS_CSPACE_K;
    ASSERT_TRUE(cupsRasterWriteHeader2(ras, &h));
    std::vector<uint8_t> line(h.cupsBytesPerLine, 0xFF);
    for (int y = 0; y < 30; ++y)
        cupsRasterWritePixels(ras, line.data(), h.cupsBytesPerLine);
    // The first band reaches the printer while the page is still being read.
    std::string got;
    const std::size_t band = 2 + 8 + 72 * 24;
    const bool streamed = WaitUntil(10000, [&] {
        pollfd p{out[0], POLLIN, 0};
        char buf[4096];
        while (poll(&p, 1, 0) > 0) {
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got.size() >= band;
    });
    EXPECT_TRUE(streamed) << got.size();
    kill(pid, SIGTERM);
    cupsRasterClose(ras);
    close(in[1]); // the filter before it ends too
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const EscPosReading r = ReadEscPos(got, kHead80);
    EXPECT_EQ(r.fault, "");
    // The band in progress went out whole (the rows read when SIGTERM came: up to the 6 sent
    // after the first band); nothing was fed or cut.
    const std::string names = Names(r);
    const std::string head = "ESC @, GS v 0 72 24, GS v 0 72 ";
    ASSERT_EQ(names.rfind(head, 0), 0u) << names;
    const int rows = std::atoi(names.c_str() + head.size());
    EXPECT_TRUE(rows >= 1 && rows <= 6 && names == head + std::to_string(rows)) << names;
}

TEST(RasterFilter, CopiesWhosePagesCannotBeKeptFailWithTheReason) {
    // Each page of a job with copies waits in a temporary file; on a full disk the job fails
    // and says why, rather than print less than was asked.
    TempDir dir;
    SmallDisk disk(dir.file("tmp"), "16k");
    ASSERT_TRUE(disk.mounted());
    ScopedEnv tmp("TMPDIR", dir.file("tmp"));
    PageSpec page;
    page.height = 2000;
    page.fill = [](unsigned y, uint8_t* line) { Ink(line, static_cast<int>(y % 500), 576); };
    WriteRaster(dir.file("job.ras"), {page, page});
    const FilterResult f = RunFilter(kRasterFilter, k80, dir.file("job.ras"), "", "2");
    EXPECT_EQ(f.exitCode, 1) << f.err;
    EXPECT_TRUE(Has(f.err, "ERROR: Cannot keep a page for its copies: No space left on device"))
        << f.err;
}

TEST(RasterFilter, AFramesEmptyInsideIsShortenedLikeWhitePaperItsSidesKept) {
    // A frame as long as the page (the CUPS test page is one): a line across, 1600 rows of
    // its two 4-dot sides, a block of content, the sides again, a line across. And bars as
    // a barcode's, which are never shortened.
    auto frame = [](unsigned y, uint8_t* line) {
        if (y < 4 || y >= 1996) {
            Ink(line, 1, 575);
        } else {
            Ink(line, 1, 5);
            Ink(line, 571, 575);
        }
        if (y >= 1604 && y < 1644)
            Ink(line, 100, 400);
    };
    PageSpec page;
    page.height = 2000;
    page.fill = frame;
    PageSpec bars;
    bars.height = 200;
    bars.fill = [](unsigned, uint8_t* line) {
        for (int x = 40; x < 520; x += 16)
            Ink(line, x, x + 4);
    };
    struct Row {
        PageSpec page;
        std::string options;
        int paperRows;
    };
    // 10 mm is 80 rows, 2 mm 16: the frame's inside above and below the content is cut to it.
    const std::vector<Row> rows = {
        {page, "", 4 + 80 + 40 + 80 + 4},
        {page, "BlankGap=2mm", 4 + 16 + 40 + 16 + 4},
        {page, "BlankGap=Unlimited", 2000},
        {bars, "", 200},
    };
    for (const Row& row : rows) {
        const FilterResult f = Print({row.page}, row.options);
        ASSERT_EQ(f.exitCode, 0) << f.err;
        const EscPosReading r = ReadEscPos(f.out, kHead80);
        ASSERT_EQ(r.fault, "");
        EXPECT_EQ(static_cast<int>(r.rows.size()), row.paperRows) << row.options;
        // The sides run unbroken from the top line to the bottom one.
        for (std::size_t y = 0; y < r.rows.size() && row.page.height == 2000; ++y) {
            ASSERT_EQ(r.rows[y][2], 1) << row.options << " row " << y;
        }
    }
}
