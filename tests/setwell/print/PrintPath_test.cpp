// The whole print path as a shop owner meets it: setwell-cli installs each series on a socket
// port served by portwise-printer on a loopback address, and lp prints to the queue through a
// private cupsd whose ServerBin holds the build's filters beside the system's (cups-filters
// makes the raster). What arrives at the printer is checked byte by byte, and the receipt it
// draws against a reviewed picture.

#include "CupsFixture.h"
#include "EscPosReader.h"
#include "TestPdf.h"
#include "VirtualPrinter.h"

#include <QImage>
#include <algorithm>
#include <memory>
#include <sstream>

using namespace std::string_literals;

namespace {

// Prints a file to the queue with lp; returns the job's id, after the job completed.
std::string Lp(const std::string& queue, const std::string& file,
               const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {"lp", "-d", queue};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(file);
    const CommandResult r = RunCommand(argv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto at = r.out.find(queue + "-");
    const std::string id =
        at == std::string::npos ? "" : r.out.substr(at, r.out.find(' ', at) - at);
    const bool done = WaitUntil(kDeadlineMs, [&] {
        return RunCommand({"lpstat", "-W", "completed", "-o", queue}).out.find(id + " ") !=
               std::string::npos;
    });
    EXPECT_TRUE(done) << "job " << id << " of " << file
                      << " did not complete: " << RunCommand({"lpstat", "-l", "-o", queue}).out;
    return id;
}

std::string Install(const std::string& series, const VirtualPrinter& printer) {
    const CommandResult r =
        RunCommand({SETWELL_CLI, "install", "--series", series, "--port", printer.uri()}, 120000);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return r.out;
}

bool StartsWith(const std::string& s, const std::string& head) {
    return s.rfind(head, 0) == 0;
}
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Share of dots that differ between two pictures of one size; 1 when the sizes differ.
double DifferingDots(const QImage& a, const QImage& b) {
    if (a.isNull() || a.size() != b.size())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage y = b.convertToFormat(QImage::Format_Grayscale8);
    long long differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            differing += (x.constScanLine(row)[col] < 128) != (y.constScanLine(row)[col] < 128);
    return static_cast<double>(differing) / (static_cast<double>(x.width()) * x.height());
}

// Ghostscript's anti-aliasing of glyph edges moves a few dots between its versions.
constexpr double kPictureTolerance = 0.003;

const std::string kText = "Café Flora\t12 Market Street\nEspresso x2 5,80 €\n"
                          "中文打印测试 谢谢惠顾\n"
                          "A line of seventy-two characters that the driver breaks at a word "
                          "boundary.\n";

} // namespace

class PrintPath : public CupsTest {};

TEST_F(PrintPath, TheEightyMillimetreSeriesPrintsWhatApplicationsSend) {
    VirtualPrinter printer("127.0.78.1", "80");
    ASSERT_TRUE(printer.ready()) << printer.log();
    Install("80", printer);
    const std::string queue = "80mm_Series_Printer";
    TempDir dir;
    int n = 0;

    // A receipt from a shop program: an 80 x 200 mm page, its content in the top half.
    Lp(queue, PORTWISE_TEST_DATA "/driver_receipt.pdf");
    const std::string receipt = printer.bytes(++n);
    EXPECT_TRUE(StartsWith(receipt, "\x1b@"));
    // The margin back to 0, the question that confirms the printing (GS r 1), the cut.
    EXPECT_TRUE(EndsWith(receipt, "\x1dL\0\0\x1dr\x01\x1dVB\0"s)) << receipt.size();
    const EscPosReading r = ReadEscPos(receipt, 576);
    EXPECT_EQ(r.fault, "");
    EXPECT_GT(r.count("GS v 0"), 10);
    EXPECT_EQ(r.whiteRowsSent, 0);
    const QImage picture(QString::fromStdString(printer.receipt(n, "png")));
    const QImage reference(QStringLiteral(PORTWISE_TEST_DATA "/driver_receipt_80.png"));
    EXPECT_LE(DifferingDots(picture, reference), kPictureTolerance)
        << printer.receipt(n, "png") << " " << picture.height() << " rows";
    // Trimmed: the 200 mm page prints as the receipt's 111 mm (and the cutter's feed).
    EXPECT_LT(picture.height(), 125 * 8);
    EXPECT_GT(picture.height(), 100 * 8);

    // Two copies: two receipts, each cut, each the whole receipt.
    Lp(queue, PORTWISE_TEST_DATA "/driver_receipt.pdf", {"-n", "2"});
    for (int copy = 0; copy < 2; ++copy) {
        EXPECT_TRUE(EndsWith(printer.bytes(++n), "\x1dVB\0"s)) << copy;
        EXPECT_LE(
            DifferingDots(QImage(QString::fromStdString(printer.receipt(n, "png"))), reference),
            kPictureTolerance)
            << copy;
    }

    // An office page, A4: scaled to the roll's width, upright.
    WriteFileBytes(dir.file("a4.ps"),
                   "%!PS\n<< /PageSize [595 842] >> setpagedevice\n"
                   "/Helvetica findfont 40 scalefont setfont\n"
                   "60 760 moveto (Quarterly report) show 60 700 moveto (page one of one) show\n"
                   "8 setlinewidth 60 600 moveto 535 600 lineto stroke showpage\n");
    ASSERT_EQ(RunCommand({"ps2pdf", dir.file("a4.ps"), dir.file("a4.pdf")}).exitCode, 0);
    Lp(queue, dir.file("a4.pdf"));
    const EscPosReading a4 = ReadEscPos(printer.bytes(++n), 576);
    EXPECT_EQ(a4.fault, "");
    EXPECT_EQ(a4.last()->name, "GS V");
    // The rule across the page is most of the 72 mm line: the page was not turned.
    int longest = 0;
    for (const auto& row : a4.rows) {
        int run = 0;
        for (uint8_t d : row)
            longest = std::max(longest, run = d ? run + 1 : 0);
    }
    EXPECT_GT(longest, 400);
    EXPECT_LT(a4.paperRows, 105 * 8); // 297 mm scaled by 72/210

    // A receipt far longer than the queue's 297 mm page prints whole at the roll's width, not
    // shrunk into that page as a strip.
    Lp(queue, BarredPdf(dir, "long", 80, 2000));
    const EscPosReading longPage = ReadEscPos(printer.bytes(++n), 576);
    EXPECT_EQ(longPage.fault, "");
    EXPECT_GT(InkedWidth(longPage), 560);
    EXPECT_GT(longPage.rows.size(), 1750u * 8); // 2000 mm scaled by 72/80

    // A picture file.
    Lp(queue, PORTWISE_TEST_DATA "/driver_logo.png");
    const EscPosReading png = ReadEscPos(printer.bytes(++n), 576);
    EXPECT_EQ(png.fault, "");
    EXPECT_GT(png.dots(), 10000);
    EXPECT_EQ(png.last()->name, "GS V");

    // Text, in the printer's fonts: accents in PC858, Chinese in GBK, wrapped at a word.
    WriteFileBytes(dir.file("receipt.txt"), kText);
    Lp(queue, dir.file("receipt.txt"));
    const std::string text = printer.bytes(++n);
    EXPECT_TRUE(StartsWith(text, "\x1b@\x1c.\x1bt\x13"
                                 "Caf\x82 Flora      12 Market Street\n"));
    EXPECT_TRUE(EndsWith(text, "\x1dVB\0"s));
    const std::string printed = ReadFileBytes(printer.receipt(n, "txt"));
    for (const char* line :
         {"Café Flora      12 Market Street\n", "Espresso x2 5,80 €\n", "中文打印测试 谢谢惠顾\n",
          "A line of seventy-two characters that the driver\n", "breaks at a word boundary.\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << " in\n" << printed;

    // The CUPS test page, as the desktop's "Print Test Page" sends it.
    Lp(queue, "/usr/share/cups/data/default-testpage.pdf");
    const EscPosReading testPage = ReadEscPos(printer.bytes(++n), 576);
    EXPECT_EQ(testPage.fault, "");
    EXPECT_GT(testPage.dots(), 20000);
    EXPECT_EQ(testPage.last()->name, "GS V");

    // Raw ESC/POS from POS software: byte for byte (the cut ends the first receipt).
    const std::string raw = "\x1b@Raw till receipt\n\x1b"
                            "d\x03\x1dVA\x10"s;
    WriteFileBytes(dir.file("raw.bin"), raw + "\0\xff"s);
    Lp(queue, dir.file("raw.bin"), {"-o", "raw"});
    EXPECT_EQ(printer.bytes(++n), raw);
    EXPECT_EQ(printer.bytes(++n), "\0\xff"s);
}

TEST_F(PrintPath, TheOtherSeriesPrintOnTheirOwnWidthsAndHeads) {
    struct Row {
        std::string series, address, paper, queue;
        int dots, unitsPerRow;
        std::string image; // the image command of the series
        std::string wrapped;
    };
    const std::vector<Row> rows = {
        {"58", "127.0.78.2", "58", "58mm_Series_Printer", 384, 1, "GS v 0",
         "A line of seventy-two characters\n"},
        {"76", "127.0.78.3", "80", "76mm_Series_Printer", 200, 2, "ESC *",
         "A line of seventy-two characters that\n"},
        // The 57 mm row has a printer of its own name beside the 76 mm one.
        {"57", "127.0.78.4", "58", "57mm_Series_Printer", 150, 2, "ESC *",
         "A line of seventy-two\n"},
    };
    TempDir dir;
    WriteFileBytes(dir.file("receipt.txt"), kText);
    for (const Row& row : rows) {
        VirtualPrinter printer(row.address, row.paper);
        ASSERT_TRUE(printer.ready()) << printer.log();
        Install(row.series, printer);
        Lp(row.queue, PORTWISE_TEST_DATA "/driver_receipt.pdf");
        const std::string receipt = printer.bytes(1);
        EXPECT_TRUE(StartsWith(receipt, "\x1b@")) << row.series;
        EXPECT_TRUE(EndsWith(receipt, "\x1dVB\0"s)) << row.series;
        const EscPosReading r = ReadEscPos(receipt, row.dots, row.unitsPerRow);
        EXPECT_EQ(r.fault, "") << row.series;
        EXPECT_GT(r.count(row.image), 10) << row.series;
        EXPECT_EQ(r.whiteRowsSent, 0) << row.series;
        // The content is scaled to the series' width: its widest row nearly fills the line.
        std::size_t widest = 0;
        for (const auto& line : r.rows)
            for (std::size_t x = line.size(); x > 0; --x)
                if (line[x - 1]) {
                    widest = std::max(widest, x);
                    break;
                }
        EXPECT_GT(widest, static_cast<std::size_t>(row.dots * 8 / 10)) << row.series;
        EXPECT_LE(widest, static_cast<std::size_t>(row.dots)) << row.series;

        Lp(row.queue, dir.file("receipt.txt"));
        const EscPosReading text = ReadEscPos(printer.bytes(2), row.dots, row.unitsPerRow);
        EXPECT_EQ(text.fault, "") << row.series;
        std::string lines;
        for (const auto& line : text.lines)
            lines += line + "\n";
        EXPECT_NE(lines.find(row.wrapped), std::string::npos) << row.series << ":\n" << lines;
        EXPECT_NE(lines.find("Espresso x2 5,80 €\n"), std::string::npos) << lines;
    }
}

TEST_F(PrintPath, CopiesPicturesThatCannotBeReadAndTheTestPageAsAShopOwnerMeetsThem) {
    VirtualPrinter printer("127.0.78.5", "80");
    ASSERT_TRUE(printer.ready()) << printer.log();
    Install("80", printer);
    const std::string queue = "80mm_Series_Printer";
    TempDir dir;
    int n = 0;

    // A receipt of two 80 x 100 mm pages: a bar at the left on page 1, at the right on page 2.
    WriteFileBytes(dir.file("two.ps"), "%!PS\n<< /PageSize [226.77 283.46] >> setpagedevice\n"
                                       "20 160 60 50 rectfill showpage\n"
                                       "150 160 60 50 rectfill showpage\n");
    ASSERT_EQ(RunCommand({"ps2pdf", dir.file("two.ps"), dir.file("two.pdf")}).exitCode, 0);
    // lp's default is uncollated copies (A A B B); each copy is still the whole receipt, cut.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-n", "2"},
          std::vector<std::string>{"-n", "2", "-o", "collate=true"},
          std::vector<std::string>{"-n", "2", "-o",
                                   "multiple-document-handling=separate-documents-collated-"
                                   "copies"}}) {
        Lp(queue, dir.file("two.pdf"), options);
        for (int copy = 0; copy < 2; ++copy) {
            const std::string bytes = printer.bytes(++n);
            EXPECT_TRUE(EndsWith(bytes, "\x1dVB\0"s)) << options.back() << " copy " << copy;
            const EscPosReading r = ReadEscPos(bytes, 576);
            EXPECT_EQ(r.fault, "");
            // Where the bars are, top to bottom: "L" rows inked at the left, "R" at the right.
            std::string bars;
            for (const auto& row : r.rows) {
                const bool left = row[100], right = row[450];
                const char kind = left ? 'L' : right ? 'R' : 0;
                if (kind && (bars.empty() || bars.back() != kind))
                    bars += kind;
            }
            EXPECT_EQ(bars, "LR") << options.back() << " copy " << copy << ": " << r.rows.size()
                                  << " rows, " << r.dots() << " dots";
        }
    }

    // A picture cups-filters cannot read: the job says that no raster came, and the queue
    // goes on with the next job.
    WriteFileBytes(dir.file("broken.jpg"),
                   "\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0"s);
    const CommandResult sent = RunCommand({"lp", "-d", queue, dir.file("broken.jpg")});
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_TRUE(WaitUntil(kDeadlineMs, [&] {
        return RunCommand({"lpstat", "-p", queue}).out.find("No raster data came") !=
               std::string::npos;
    })) << RunCommand({"lpstat", "-l", "-p", queue}).out;
    WriteFileBytes(dir.file("next.txt"), "Next receipt\n");
    Lp(queue, dir.file("next.txt"));
    EXPECT_NE(ReadFileBytes(printer.receipt(++n, "txt")).find("Next receipt"), std::string::npos);

    // The test page a desktop's "Print Test Page" sends: a frame as long as the 297 mm page
    // around content in its lower half. The frame's empty inside is shortened like white
    // paper; the frame stays closed.
    Lp(queue, "/usr/share/cups/data/testprint");
    const EscPosReading testPage = ReadEscPos(printer.bytes(++n), 576);
    EXPECT_EQ(testPage.fault, "");
    EXPECT_EQ(testPage.last()->name, "GS V");
    EXPECT_LT(testPage.paperRows, 140 * 8);
    ASSERT_GT(testPage.rows.size(), 100u);
    const auto& top = testPage.rows.front();
    const auto side = static_cast<std::size_t>(std::find(top.begin(), top.end(), 1) - top.begin());
    ASSERT_LT(side, top.size());
    for (const std::size_t y : {testPage.rows.size() / 2, testPage.rows.size() - 1})
        EXPECT_EQ(testPage.rows[y][side], 1) << "row " << y << ", column " << side;
}
