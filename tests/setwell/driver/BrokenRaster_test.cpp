// rastertosetwell on raster it must not trust: headers that contradict the page or the head,
// data that stops inside a header, and jobs cut short, which must leave the printer as the next
// job expects it.

#include "DriverTestKit.h"
#include "EscPosReader.h"

#include <cmath>
#include <csignal>
#include <limits>
#include <poll.h>

using namespace std::string_literals;

namespace {

const std::string k80 = Ppd("VK300EN.ppd");
constexpr int kHead80 = 576;

// A sane 80 mm page header: 1-bit, 203 dpi, the head's width.
cups_page_header2_t Header(unsigned height = 100) {
    cups_page_header2_t h;
    std::memset(&h, 0, sizeof h);
    h.HWResolution[0] = h.HWResolution[1] = 203;
    h.cupsWidth = kHead80;
    h.cupsHeight = height;
    h.cupsBitsPerPixel = h.cupsBitsPerColor = 1;
    h.cupsBytesPerLine = kHead80 / 8;
    h.cupsColorSpace = CUPS_CSPACE_K;
    h.cupsColorOrder = CUPS_ORDER_CHUNKED;
    h.PageSize[0] = 204;
    h.PageSize[1] = height * 72 / 203;
    h.NumCopies = 1;
    return h;
}

// An uncompressed raster stream written byte by byte, as a hostile sender could: the header
// as it is, then lines of black.
std::string RawRaster(const cups_page_header2_t& h, unsigned lines, unsigned bytesPerLine) {
    const unsigned sync = CUPS_RASTER_SYNC; // uncompressed, in this machine's byte order
    std::string s(reinterpret_cast<const char*>(&sync), sizeof sync);
    s.append(reinterpret_cast<const char*>(&h), sizeof h);
    s.append(static_cast<std::size_t>(lines) * bytesPerLine, '\xff');
    return s;
}

FilterResult PrintBytes(const std::string& bytes, const std::string& options = "") {
    TempDir dir;
    WriteFileBytes(dir.file("job.ras"), bytes);
    return RunFilter(kRasterFilter, k80, dir.file("job.ras"), options);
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

// The left margin and double-byte mode the printer is left in, read from what it was sent.
struct EndState {
    int margin = 0;
    bool chinese = false;
};
EndState StateAfter(const EscPosReading& r) {
    EndState s;
    for (const auto& c : r.commands) {
        if (c.name == "ESC @")
            s = EndState{};
        else if (c.name == "GS L")
            s.margin = c.args.at(0);
        else if (c.name == "FS &")
            s.chinese = true;
        else if (c.name == "FS .")
            s.chinese = false;
    }
    return s;
}

// Runs a filter on standard input from a pipe: writes head, waits until the filter has sent
// at least minOut bytes, sends SIGTERM and ends the input; returns what it sent and its exit.
struct Cancelled {
    std::string out;
    int exitCode = -1;
};
Cancelled CancelWhilePrinting(const char* filter, const std::string& head, std::size_t minOut) {
    int in[2], out[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        setenv("PPD", k80.c_str(), 1);
        execl(filter, filter, "7", "u", "t", "1", "", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    EXPECT_EQ(write(in[1], head.data(), head.size()), static_cast<ssize_t>(head.size()));
    Cancelled c;
    const bool started = WaitUntil(10000, [&] {
        pollfd p{out[0], POLLIN, 0};
        char buf[4096];
        while (poll(&p, 1, 0) > 0) {
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0)
                break;
            c.out.append(buf, static_cast<std::size_t>(n));
        }
        return c.out.size() >= minOut;
    });
    EXPECT_TRUE(started) << c.out.size();
    kill(pid, SIGTERM);
    close(in[1]);
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        c.out.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    c.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return c;
}

} // namespace

TEST(BrokenRaster, HeadersThatDisagreeWithThePageOrTheHeadAreAnErrorNeverACrash) {
    struct Row {
        const char* what;
        std::function<void(cups_page_header2_t&)> change;
    };
    const std::vector<Row> rows = {
        {"imageable area far off the page",
         [](cups_page_header2_t& h) { h.cupsImagingBBox[0] = 10000004096.0f; }},
        {"imageable area not a number",
         [](cups_page_header2_t& h) {
             h.cupsImagingBBox[0] = std::numeric_limits<float>::quiet_NaN();
         }},
        {"imageable area past the page's width",
         [](cups_page_header2_t& h) { h.cupsImagingBBox[0] = 205; }},
        {"a line of 1.2 GB for 576 dots",
         [](cups_page_header2_t& h) { h.cupsBytesPerLine = 1207959552; }},
        {"a line shorter than its dots", [](cups_page_header2_t& h) { h.cupsBytesPerLine = 8; }},
        {"a page far wider than the paper",
         [](cups_page_header2_t& h) {
             h.cupsWidth = 1u << 20;
             h.cupsBytesPerLine = h.cupsWidth / 8;
         }},
        {"1 dpi down: 200 inches of page",
         [](cups_page_header2_t& h) {
             h.HWResolution[1] = 1;
             h.cupsHeight = 200;
         }},
        {"a density far beyond the head's",
         [](cups_page_header2_t& h) { h.HWResolution[0] = h.HWResolution[1] = 4800; }},
    };
    for (const Row& row : rows) {
        cups_page_header2_t h = Header(200);
        row.change(h);
        const FilterResult f = PrintBytes(RawRaster(h, 200, kHead80 / 8));
        EXPECT_EQ(f.exitCode, 1) << row.what << ": " << f.err;
        EXPECT_TRUE(Has(f.err, "ERROR: ")) << row.what << ": " << f.err;
        // Memory stays that of one head line, whatever the header says.
        EXPECT_LT(f.maxRssKb, 64 * 1024) << row.what;
        const EscPosReading r = ReadEscPos(f.out, kHead80);
        EXPECT_EQ(r.fault, "") << row.what;
        EXPECT_EQ(r.count("GS V"), 0) << row.what << ": " << Names(r);
    }
}

TEST(BrokenRaster, DataThatStopsInsideAHeaderIsAnErrorNotAnEmptyJob) {
    TempDir dir;
    PageSpec page;
    page.height = 200;
    page.fill = [](unsigned y, uint8_t* line) { Ink(line, 0, 8 + static_cast<int>(y % 64)); };
    struct Row {
        const char* what;
        cups_mode_t mode;
        int pages;
        std::function<std::size_t(std::size_t onePage)> cut; // where the data stops
    };
    const std::vector<Row> rows = {
        {"only the sync word", CUPS_RASTER_WRITE, 1, [](std::size_t) { return 4; }},
        {"inside the first header", CUPS_RASTER_WRITE, 1, [](std::size_t) { return 1000; }},
        {"inside the second header", CUPS_RASTER_WRITE, 2,
         [](std::size_t one) { return one + 1000; }},
        {"inside the second header, compressed", CUPS_RASTER_WRITE_COMPRESSED, 2,
         [](std::size_t one) { return one + 1000; }},
    };
    for (const Row& row : rows) {
        WriteRaster(dir.file("one.ras"), {page}, row.mode);
        WriteRaster(dir.file("job.ras"), std::vector<PageSpec>(row.pages, page), row.mode);
        const std::string whole = ReadFileBytes(dir.file("job.ras"));
        const std::size_t at = row.cut(ReadFileBytes(dir.file("one.ras")).size());
        ASSERT_LT(at, whole.size()) << row.what;
        const FilterResult f = PrintBytes(whole.substr(0, at));
        EXPECT_EQ(f.exitCode, 1) << row.what << ": " << f.err;
        EXPECT_TRUE(Has(f.err, "ERROR: ")) << row.what << ": " << f.err;
        const EscPosReading r = ReadEscPos(f.out, kHead80);
        EXPECT_EQ(r.fault, "") << row.what;
        EXPECT_EQ(r.count("GS V"), 0) << row.what << ": " << Names(r);
    }
    // The whole file is still a job of two pages.
    WriteRaster(dir.file("job.ras"), {page, page}, CUPS_RASTER_WRITE_COMPRESSED);
    const FilterResult f = PrintBytes(ReadFileBytes(dir.file("job.ras")));
    EXPECT_EQ(f.exitCode, 0) << f.err;
    EXPECT_TRUE(Has(f.err, "PAGE: 2 1")) << f.err;
    // No data at all: the conversion before the driver made none, and it says so.
    const FilterResult empty = PrintBytes("");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_TRUE(Has(empty.err, "ERROR: No raster data came")) << empty.err;
}

TEST(BrokenRaster, AJobCutShortLeavesThePrinterAsTheNextJobExpectsIt) {
    // Ink from dot 320 on: the bands move the left margin there (GS L 320).
    cups_page_header2_t h = Header(600);
    std::string page = RawRaster(h, 0, 0);
    std::string line(kHead80 / 8, '\0');
    std::fill(line.begin() + 40, line.end(), '\xff');
    for (int y = 0; y < 600; ++y)
        page += line;

    // The data stops in the middle of the page.
    const FilterResult cut = PrintBytes(page.substr(0, page.size() / 2));
    EXPECT_EQ(cut.exitCode, 1) << cut.err;
    const EscPosReading r = ReadEscPos(cut.out, kHead80);
    EXPECT_EQ(r.fault, "");
    EXPECT_GT(r.count("GS L"), 0) << Names(r);
    EXPECT_EQ(StateAfter(r).margin, 0) << Names(r);

    // The job is cancelled while the page streams.
    const Cancelled raster =
        CancelWhilePrinting(kRasterFilter, page.substr(0, page.size() / 3), 2 + 4 + 8 + 36 * 24);
    EXPECT_EQ(raster.exitCode, 0);
    const EscPosReading cr = ReadEscPos(raster.out, kHead80);
    EXPECT_EQ(cr.fault, "");
    EXPECT_EQ(StateAfter(cr).margin, 0) << Names(cr);
    EXPECT_EQ(cr.count("GS V"), 0);

    // A text job cancelled inside Chinese text: the printer is back in single-byte mode.
    std::string chinese;
    while (chinese.size() < 64 * 1024)
        chinese += "谢谢惠顾，欢迎再次光临！\n";
    const Cancelled text = CancelWhilePrinting(kTextFilter, chinese, 4096);
    EXPECT_EQ(text.exitCode, 0);
    const EscPosReading tr = ReadEscPos(text.out, kHead80);
    EXPECT_EQ(tr.fault, "");
    EXPECT_GT(tr.count("FS &"), 0);
    EXPECT_FALSE(StateAfter(tr).chinese) << text.out.size();
}
