// texttosetwell without cupsd: lines wrapped at words to each series' columns, Latin text in
// the code page, Chinese in GBK, what cannot print counted, other character sets, blank lines,
// pages, copies and the cut.

#include "DriverTestKit.h"
#include "EscPosReader.h"

using namespace std::string_literals;

namespace {

const std::string k80 = Ppd("VK300EN.ppd");

using Lines = std::vector<std::string>;

FilterResult PrintText(const std::string& text, const std::string& options = "",
                       const std::string& ppd = k80) {
    TempDir dir;
    WriteFileBytes(dir.file("job.txt"), text);
    return RunFilter(kTextFilter, ppd, dir.file("job.txt"), options);
}

// The printed lines, after checking that every command was whole.
Lines PrintedLines(const FilterResult& f) {
    const EscPosReading r = ReadEscPos(f.out, 576);
    EXPECT_EQ(r.fault, "");
    return r.lines;
}

const std::string kFox = "The quick brown fox jumps over the lazy dog and keeps running far away";

} // namespace

TEST(TextFilter, WrapsAtWordsToEachSeriesColumns) {
    struct Row {
        std::string ppd, options, text;
        Lines lines;
    };
    const std::string han30 = [] {
        std::string s;
        for (int i = 0; i < 30; ++i)
            s += "谢";
        return s;
    }();
    const std::vector<Row> rows = {
        {"VK300EN.ppd",
         "",
         kFox,
         {"The quick brown fox jumps over the lazy dog and", "keeps running far away"}},
        {"VK300EN.ppd",
         "TextFont=B",
         kFox,
         {"The quick brown fox jumps over the lazy dog and keeps running", "far away"}},
        {"VK100EN.ppd",
         "",
         kFox,
         {"The quick brown fox jumps over", "the lazy dog and keeps running", "far away"}},
        {"VK200_76EN.ppd",
         "",
         kFox,
         {"The quick brown fox jumps over the lazy", "dog and keeps running far away"}},
        {"VK200_57EN.ppd",
         "",
         kFox,
         {"The quick brown fox jumps over", "the lazy dog and keeps running", "far away"}},
        // A word longer than the line is cut where the line ends.
        {"VK100EN.ppd",
         "",
         std::string(40, 'x') + " y",
         {std::string(32, 'x'), std::string(8, 'x') + " y"}},
        // Tabs stop at every eighth column; blanks at the end of a line go.
        {"VK300EN.ppd", "", "a\tbb\tccc   \r\nnext", {"a       bb      ccc", "next"}},
        // A line that ends exactly at a blank: the next line keeps its own blanks and tabs.
        {"VK300EN.ppd",
         "",
         "Bestellung Tisch 7: Schnitzel Wiener Art, Salat 1 19,90 EUR\n1\t2\t3\t4\t5\t6\t7\t8\n",
         {"Bestellung Tisch 7: Schnitzel Wiener Art, Salat", "1 19,90 EUR",
          "1       2       3       4       5       6", "7       8"}},
        // Chinese is two columns wide and breaks anywhere: 24 a line on 80 mm.
        {"VK300EN.ppd", "", han30, {han30.substr(0, 24 * 3), han30.substr(24 * 3)}},
        {"VK300EN.ppd",
         "",
         "合计 Total 11,90 € 谢谢惠顾，欢迎再次光临！请保留小票以便退换货品。",
         {"合计 Total 11,90 € 谢谢惠顾，欢迎再次光临！请保", "留小票以便退换货品。"}},
    };
    for (const Row& row : rows) {
        const FilterResult f = PrintText(row.text, row.options, Ppd(row.ppd));
        ASSERT_EQ(f.exitCode, 0) << f.err;
        EXPECT_EQ(PrintedLines(f), row.lines) << row.ppd << " " << row.options << ": " << row.text;
    }
}

TEST(TextFilter, LatinGoesInTheCodePageChineseInGbkAndTheRestIsCounted) {
    FilterResult f = PrintText("Café 11,90 €\n合计 ok\nSnow ☃\n");
    ASSERT_EQ(f.exitCode, 0) << f.err;
    // ESC @, double-byte mode off, PC858; é and € in PC858; the Chinese between FS & and FS .
    EXPECT_EQ(f.out, "\x1b@\x1c.\x1bt\x13"
                     "Caf\x82 11,90 \xd5\n"
                     "\x1c&\xba\xcf\xbc\xc6 ok\n"
                     "Snow ?\n\x1c.\x1dVB\x00"s);
    EXPECT_TRUE(Has(f.err, "INFO: 1 character the printer cannot show printed as \"?\".")) << f.err;
    EXPECT_EQ(PrintedLines(f), (Lines{"Café 11,90 €", "合计 ok", "Snow ?"}));

    // PC437 has no euro sign.
    f = PrintText("Café 11,90 €\n", "CodePage=PC437");
    EXPECT_TRUE(Has(f.out, "\x1bt" + std::string(1, '\0') + "Caf\x82 11,90 ?\n")) << f.out;
    EXPECT_TRUE(Has(f.err, "INFO: 1 character")) << f.err;
}

TEST(TextFilter, ReadsTheJobsCharacterSetAndCountsWhatDoesNotDecode) {
    struct Row {
        std::string text, options;
        Lines lines;
        int missing;
    };
    const std::vector<Row> rows = {
        {"Caf\xe9 cr\xe8me\n", "charset=iso-8859-1", {"Café crème"}, 0},
        {"\xba\xcf\xbc\xc6\n", "charset=GBK", {"合计"}, 0},
        {"\xef\xbb\xbf"
         "bom\n",
         "",
         {"bom"},
         0},
        {"bad \xff byte\n", "", {"bad ? byte"}, 1},
        {"cut short \xe2\x82", "", {"cut short ?"}, 1},
    };
    for (const Row& row : rows) {
        const FilterResult f = PrintText(row.text, row.options);
        ASSERT_EQ(f.exitCode, 0) << f.err;
        EXPECT_EQ(PrintedLines(f), row.lines) << row.options;
        EXPECT_EQ(Has(f.err, "INFO: " + std::to_string(row.missing) + " character"),
                  row.missing > 0)
            << f.err;
    }
    const FilterResult f = PrintText("text", "charset=no-such-set");
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_TRUE(Has(f.err, "ERROR: The text's character set \"no-such-set\" is not known."))
        << f.err;
}

TEST(TextFilter, BlankLinesPagesAndCopiesEndAsTheOptionsSay) {
    struct Row {
        std::string text, options, copies;
        Lines lines;
        int cuts;
        std::string pages; // the PAGE lines
    };
    const std::string blanks = "\n\nA\n\n\n\n\n\nB\n\n\n";
    const std::vector<Row> rows = {
        // Blank top and bottom trimmed, six blank lines shortened to 10 mm (two lines).
        {blanks, "", "1", {"A", "", "", "B"}, 1, "PAGE: 1 1\n"},
        {blanks,
         "TrimTop=False BlankGap=Unlimited",
         "1",
         {"", "", "A", "", "", "", "", "", "B"},
         1,
         "PAGE: 1 1\n"},
        {blanks, "TrimBottom=False", "1", {"A", "", "", "B", "", ""}, 1, "PAGE: 1 1\n"},
        // A form feed ends a page; an empty last page is no page.
        {"A\fB\f", "CutWhen=Page", "1", {"A", "B"}, 2, "PAGE: 1 1\nPAGE: 2 1\n"},
        {"A\fB", "", "1", {"A", "B"}, 1, "PAGE: 1 1\nPAGE: 2 1\n"},
        // Each copy is a receipt of its own.
        {"A\n", "", "2", {"A", "A"}, 2, "PAGE: 1 1\nPAGE: 2 1\n"},
        {"A\n", "CutWhen=None", "1", {"A"}, 0, "PAGE: 1 1\n"},
        // Nothing to print: no paper.
        {"\n\n\f\n", "", "1", {}, 0, ""},
    };
    for (const Row& row : rows) {
        // Copies of standard input, as the last filter of a chain gets its data.
        const CommandResult c =
            RunCommand({"env", "PPD=" + k80, kTextFilter, "7", "u", "t", row.copies, row.options},
                       30000, row.text);
        ASSERT_EQ(c.exitCode, 0) << c.err;
        const EscPosReading r = ReadEscPos(c.out, 576);
        EXPECT_EQ(r.fault, "");
        EXPECT_EQ(r.lines, row.lines) << row.options << " x" << row.copies;
        EXPECT_EQ(r.count("GS V"), row.cuts) << row.options;
        std::string pages;
        for (std::size_t at = 0; (at = c.err.find("PAGE: ", at)) != std::string::npos;)
            pages += c.err.substr(at, c.err.find('\n', at) + 1 - at), at += 6;
        EXPECT_EQ(pages, row.pages) << row.options;
    }
    // Font B is selected for the job; a tear-off feeds to the tear bar.
    const FilterResult f = PrintText("A\n", "TextFont=B CutWhen=None");
    EXPECT_EQ(f.out, "\x1b@\x1c.\x1bt\x13\x1bM\x01"
                     "A\n\x1bJ\x60"s);
}

TEST(TextFilter, AnyRunOfBlankLinesIsBoundedByTheLongestPage) {
    // Even with no limit asked, a run of blank lines is never longer than the longest page
    // (3276 mm: 773 lines of 1/6 inch); memory stays that of a short job.
    // The file is written first: the filter's peak memory counts the test's own until exec.
    TempDir dir;
    WriteFileBytes(dir.file("blank.txt"), "A" + std::string(20 * 1024 * 1024, '\n') + "B\n");
    const FilterResult small = PrintText("A\n\n\nB\n", "BlankGap=Unlimited");
    const FilterResult big =
        RunFilter(kTextFilter, k80, dir.file("blank.txt"), "BlankGap=Unlimited");
    ASSERT_EQ(big.exitCode, 0) << big.err;
    const Lines lines = PrintedLines(big);
    ASSERT_EQ(lines.size(), 775u);
    EXPECT_EQ(lines.front(), "A");
    EXPECT_EQ(lines.back(), "B");
    EXPECT_LE(big.maxRssKb, small.maxRssKb + 4096)
        << "short: " << small.maxRssKb << " kB, 20 MB of blank lines: " << big.maxRssKb << " kB";
}
