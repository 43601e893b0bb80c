// The print engine on its own: what each command leaves behind (modes, paper, answers), how a
// receipt is laid out, and that the byte stream may be cut anywhere.

#include "EscPosInterpreter.h"
#include "PrinterTexts.h"
#include "ReceiptRenderer.h"
#include "TempDir.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

const std::string ESC = "\x1b", GS = "\x1d", FS = "\x1c", DLE = "\x10";

struct Outcome {
    std::string reply;
    PrintModes modes;
    int position = 0;
    std::string pending;
    Receipt receipt; // taken after the bytes (ended by silence unless they ended it)
    std::vector<GlyphMark> cells;
};

Outcome Print(const std::string& bytes, PrinterStatus status = {}, InterpreterConfig config = {}) {
    EscPosInterpreter p(config, IdentityForPaper(config.paperDots == 384 ? 58 : 80), status);
    Outcome o;
    std::size_t done = 0;
    while (done < bytes.size() && !p.ReceiptEnded())
        done += p.Feed(bytes.substr(done), o.reply);
    o.modes = p.Modes();
    o.position = p.Position();
    o.pending = p.PendingText();
    o.receipt = p.TakeReceipt(ReceiptEnd::Silence);
    o.cells = o.receipt.Glyphs();
    return o;
}

struct CommandCase {
    const char* name;
    std::string bytes;
    PrinterStatus status;
    std::string reply;
    std::function<void(const Outcome&)> check;
};

} // namespace

TEST(EscPosInterpreter, CommandsLeaveTheirStateAndAnswers) {
    const PrinterStatus ok{};
    const PrinterStatus paperEnd{true, false};
    const PrinterStatus coverOpen{false, true};
    const std::vector<CommandCase> cases = {
        {"ESC @ resets every mode",
         ESC + "!\x38" + ESC + "a\x01" + GS + "B\x01" + FS + "&" + ESC + "3\x50" + ESC + "@", ok,
         "",
         [](const Outcome& o) {
             const PrintModes fresh;
             EXPECT_EQ(o.modes.bold, fresh.bold);
             EXPECT_EQ(o.modes.scaleX, 1);
             EXPECT_EQ(o.modes.scaleY, 1);
             EXPECT_EQ(o.modes.justification, 0);
             EXPECT_FALSE(o.modes.reverse);
             EXPECT_FALSE(o.modes.chinese);
             EXPECT_EQ(o.modes.lineSpacing, 30);
         }},
        {"ESC ! sets font, emphasis, double height and width, underline", ESC + "!" + Bytes({0xB9}),
         ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.modes.font, 1);
             EXPECT_TRUE(o.modes.bold);
             EXPECT_EQ(o.modes.scaleX, 2);
             EXPECT_EQ(o.modes.scaleY, 2);
             EXPECT_EQ(o.modes.underline, 1);
         }},
        {"ESC a takes 0-2 and '0'-'2' and ignores the rest", ESC + "a2" + ESC + "a\x07", ok, "",
         [](const Outcome& o) { EXPECT_EQ(o.modes.justification, 2); }},
        {"ESC E switches emphasis by its lowest bit", ESC + "E\x03" + ESC + "E\x02", ok, "",
         [](const Outcome& o) { EXPECT_FALSE(o.modes.bold); }},
        {"GS ! sets width and height 1-8", GS + "!\x25", ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.modes.scaleX, 3);
             EXPECT_EQ(o.modes.scaleY, 6);
         }},
        {"FS & and FS . switch Chinese mode", FS + "&", ok, "",
         [](const Outcome& o) { EXPECT_TRUE(o.modes.chinese); }},
        {"LF prints the line and feeds one line", "abc\n", ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.position, 30);
             ASSERT_EQ(o.receipt.lines, 1u);
             EXPECT_EQ(o.receipt.TextLines()[0], "abc");
         }},
        {"CR alone does not feed", "ab\r\rc", ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.position, 0);
             EXPECT_EQ(o.pending, "abc");
         }},
        {"ESC 3 then ESC d 3 feeds three lines of that spacing", ESC + "3\x28" + ESC + "d\x03", ok,
         "", [](const Outcome& o) { EXPECT_EQ(o.position, 120); }},
        {"ESC J feeds dots", ESC + "J\x10", ok, "",
         [](const Outcome& o) { EXPECT_EQ(o.position, 16); }},
        {"a double-height line feeds its own height", GS + "!\x01" + "A\n", ok, "",
         [](const Outcome& o) { EXPECT_EQ(o.position, 48); }},
        {"DLE EOT 1-4 of a ready printer",
         DLE + "\x04\x01" + DLE + "\x04\x02" + DLE + "\x04\x03" + DLE + "\x04\x04", ok,
         Bytes({0x12, 0x12, 0x12, 0x12}), nullptr},
        {"DLE EOT 1-4 at paper end",
         DLE + "\x04\x01" + DLE + "\x04\x02" + DLE + "\x04\x03" + DLE + "\x04\x04", paperEnd,
         Bytes({0x1A, 0x32, 0x12, 0x7E}), nullptr},
        {"DLE EOT 1, 2 and 4 with the cover open",
         DLE + "\x04\x01" + DLE + "\x04\x02" + DLE + "\x04\x04", coverOpen,
         Bytes({0x1A, 0x16, 0x12}), nullptr},
        {"DLE EOT with an unknown n answers nothing and is skipped", DLE + "\x04\x09" + "x", ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.receipt.skipped, 1u);
             EXPECT_EQ(o.pending, "x");
         }},
        {"GS r 1 and 2 of a ready printer", GS + "r\x01" + GS + "r2", ok, Bytes({0x00, 0x00}),
         nullptr},
        {"GS r 1 at paper end", GS + "r1", paperEnd, Bytes({0x0F}), nullptr},
        {"GS ( H: the process ID comes back in its response",
         GS + "(H" + Bytes({6, 0, 48, 48}) + "A1b~" + GS + "(H" + Bytes({6, 0, 49, 48}) + "A1b~" +
             GS + "(H" + Bytes({6, 0, 48, 48}) + "A1\x01~",
         ok, Bytes({0x37, 0x22}) + "A1b~" + Bytes({0}), nullptr},
        {"GS I 1, 2, 3 and the model name",
         GS + "I\x01" + GS + "I\x02" + GS + "I\x03" + GS + "I\x43", ok,
         Bytes({0x50, 0x03, 0x57}) + "_80mm Series Printer" + Bytes({0}), nullptr},
        {"ESC p records both drawer kicks of Open Cashbox",
         Bytes({0x1B, 0x70, 0x00, 0x32, 0x32, 0x1B, 0x70, 0x01, 0x32, 0x32, 0x00}), ok, "",
         [](const Outcome& o) {
             ASSERT_EQ(o.receipt.kicks.size(), 2u);
             EXPECT_EQ(o.receipt.kicks[0].pin, 2);
             EXPECT_EQ(o.receipt.kicks[0].onMs, 100);
             EXPECT_EQ(o.receipt.kicks[0].offMs, 100);
             EXPECT_EQ(o.receipt.kicks[1].pin, 5);
             EXPECT_FALSE(o.receipt.HasPaper());
         }},
        {"GS V 66 0 (Cut Paper) feeds to the cutter and cuts partially",
         Bytes({0x1D, 0x56, 0x42, 0x00}), ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.receipt.cut, CutKind::Partial);
             EXPECT_EQ(o.receipt.end, ReceiptEnd::Cut);
             EXPECT_EQ(o.receipt.lengthDots, 80);
         }},
        {"GS V 0 cuts fully where the paper is, after printing the line", "ab" + GS + "V0", ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.receipt.cut, CutKind::Full);
             EXPECT_EQ(o.receipt.lengthDots, 30);
             EXPECT_EQ(o.receipt.TextLines(), std::vector<std::string>{"ab"});
         }},
        {"an unknown ESC command is counted and the text after it prints", ESC + "~x\n", ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.receipt.unknown, 1u);
             EXPECT_EQ(o.receipt.TextLines(), std::vector<std::string>{"x"});
         }},
        {"a command without effect here is skipped, not carried out (ESC ( A, a beep)",
         ESC + "(A" + Bytes({4, 0, 48, 49, 1, 1}) + "x\n", ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.receipt.commands, 0u);
             EXPECT_EQ(o.receipt.skipped, 1u);
             EXPECT_EQ(o.receipt.TextLines(), std::vector<std::string>{"x"});
         }},
        {"a barcode (GS k, NUL-ended) prints, and the text after it",
         GS + "k\x04" + "12345" + Bytes({0}) + "after\n", ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.receipt.skipped, 0u);
             EXPECT_EQ(o.receipt.rasters.size(), 1u);
             EXPECT_EQ(o.receipt.TextLines(),
                       (std::vector<std::string>{"[CODE39: *12345*]", "after"}));
         }},
        {"GS ( k stores QR data by its pL pH length and prints nothing yet",
         GS + "(k" + Bytes({0x05, 0x00}) + "1P0AB" + "after\n", ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.receipt.commands, 1u);
             EXPECT_TRUE(o.receipt.rasters.empty());
             EXPECT_EQ(o.receipt.TextLines(), std::vector<std::string>{"after"});
         }},
        {"ESC * 33 (24-dot bit image) takes three bytes a column, in the line",
         ESC + "*" + Bytes({33, 2, 0}) + "\n\n\n\n\n\n" + "after\n", ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.receipt.TextLines(), std::vector<std::string>{"[image 2x24]after"});
         }},
        {"DLE followed by no command byte is plain data", DLE + "Z\n", ok, "",
         [](const Outcome& o) {
             EXPECT_EQ(o.receipt.TextLines(), std::vector<std::string>{"Z"});
             EXPECT_EQ(o.receipt.unknown, 0u);
         }},
        {"GS v 0 prints a raster image dot for dot", GS + "v0" + Bytes({0, 1, 0, 2, 0, 0x81, 0x7E}),
         ok, "",
         [](const Outcome& o) {
             ASSERT_EQ(o.receipt.rasters.size(), 1u);
             const RasterMark& r = o.receipt.rasters[0];
             EXPECT_EQ(r.widthBytes, 1);
             EXPECT_EQ(r.height, 2);
             EXPECT_EQ(r.bits, (std::vector<uint8_t>{0x81, 0x7E}));
             EXPECT_EQ(o.position, 2);
         }},
        {"GS v 0 mode 3 doubles width and height, and is centred by ESC a 1",
         ESC + "a1" + GS + "v0" + Bytes({3, 1, 0, 2, 0, 0xFF, 0xFF}), ok, "",
         [](const Outcome& o) {
             ASSERT_EQ(o.receipt.rasters.size(), 1u);
             EXPECT_EQ(o.receipt.rasters[0].scaleX, 2);
             EXPECT_EQ(o.receipt.rasters[0].x, (576 - 16) / 2);
             EXPECT_EQ(o.position, 4);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = Print(c.bytes, c.status);
        EXPECT_EQ(o.reply, c.reply);
        if (c.check)
            c.check(o);
    }
}

TEST(EscPosInterpreter, LaysLinesOutOnThePaper) {
    // Justification: a four-character line (48 dots) left, centred and right.
    for (auto [just, paper, x] :
         {std::tuple{0, 576, 0}, {1, 576, 264}, {2, 576, 528}, {1, 384, 168}, {2, 384, 336}}) {
        InterpreterConfig config;
        config.paperDots = paper;
        const Outcome o = Print(ESC + "a" + Bytes({just}) + "abcd\n", {}, config);
        ASSERT_EQ(o.cells.size(), 4u);
        EXPECT_EQ(o.cells[0].x, x) << "justification " << just << ", paper " << paper;
    }

    // A line longer than the paper wraps: 48 Font A characters fit on 80 mm paper.
    const Outcome wrapped = Print(std::string(50, 'x') + "\n");
    ASSERT_EQ(wrapped.receipt.lines, 2u);
    EXPECT_EQ(wrapped.receipt.TextLines()[0].size(), 48u);
    EXPECT_EQ(wrapped.cells[48].x, 0);
    EXPECT_EQ(wrapped.cells[48].y, 30);

    // Mixed heights in one line stand on one baseline.
    const Outcome mixed = Print("a" + GS + "!\x11" + "B\n");
    ASSERT_EQ(mixed.cells.size(), 2u);
    EXPECT_EQ(mixed.cells[0].y, 24);
    EXPECT_EQ(mixed.cells[1].y, 0);
    EXPECT_EQ(mixed.cells[1].width, 24);

    // HT goes to the next tab stop (every 8 columns); ESC $ to an absolute position.
    const Outcome tabs = Print("a\tb" + ESC + "$" + Bytes({200, 0}) + "c\n");
    ASSERT_EQ(tabs.cells.size(), 3u);
    EXPECT_EQ(tabs.cells[1].x, 96);
    EXPECT_EQ(tabs.cells[2].x, 200);
    EXPECT_EQ(tabs.receipt.TextLines()[0], "a       b       c"); // the positions, as spaces
}

TEST(EscPosInterpreter, PrintsGbkBetweenTheChineseModeBrackets) {
    // 中文 in GBK, as Portwise sends it with Chinese Mode ticked.
    const Outcome o = Print(FS + "&" + Bytes({0xD6, 0xD0, 0xCE, 0xC4}) + FS + ".\n");
    EXPECT_EQ(o.receipt.TextLines(), std::vector<std::string>{"中文"});
    ASSERT_EQ(o.cells.size(), 2u);
    EXPECT_EQ(o.cells[0].code, U'中');
    EXPECT_TRUE(o.cells[0].flags & kGlyphWide);
    EXPECT_EQ(o.cells[1].x, 24);

    // Outside Chinese mode the same bytes are four characters of the code page (PC437).
    const Outcome latin = Print(Bytes({0xD6, 0xD0}) + "\n");
    EXPECT_EQ(latin.receipt.TextLines(), std::vector<std::string>{"╓╨"});

    // A lead byte without its second half prints '?', and the byte after it counts as usual.
    const Outcome broken = Print(FS + "&" + Bytes({0xD6}) + "\nok\n");
    EXPECT_EQ(broken.receipt.TextLines(), (std::vector<std::string>{"?", "ok"}));
}

TEST(EscPosInterpreter, StopsAtTheCutAndAtTheLengthLimit) {
    EscPosInterpreter p({}, IdentityForPaper(80), kReadyPrinter);
    std::string reply;
    const std::string stream = "A\n" + GS + "V" + Bytes({0}) + "B\n";
    const std::size_t used = p.Feed(stream, reply);
    EXPECT_EQ(used, 5u); // up to and with the cut: the rest belongs to the next receipt
    EXPECT_TRUE(p.ReceiptEnded());
    EXPECT_EQ(p.TakeReceipt(ReceiptEnd::Silence).end, ReceiptEnd::Cut);
    EXPECT_EQ(p.Feed(stream.substr(used), reply), 2u);
    EXPECT_EQ(p.TakeReceipt(ReceiptEnd::StreamEnd).TextLines(), std::vector<std::string>{"B"});

    // Length limit 100 dots: the fourth line feed passes it; the half line waits for the next.
    InterpreterConfig config;
    config.maxLengthDots = 100;
    EscPosInterpreter q(config, IdentityForPaper(80), kReadyPrinter);
    const std::string lines = "1\n2\n3\n4\n5\n";
    const std::size_t first = q.Feed(lines, reply);
    EXPECT_EQ(first, 8u);
    Receipt r = q.TakeReceipt(ReceiptEnd::Silence);
    EXPECT_EQ(r.end, ReceiptEnd::MaxLength);
    EXPECT_EQ(r.lines, 4u);
    q.Feed(lines.substr(first), reply);
    EXPECT_EQ(q.TakeReceipt(ReceiptEnd::Silence).TextLines(), std::vector<std::string>{"5"});
}

TEST(EscPosInterpreter, TheStreamMayBeCutAnywhere) {
    // The sample receipt with status queries in it, taken whole and byte by byte: the same
    // receipt and the same answers. A command split across reads must not change anything.
    const std::string sample = ReadFileBytes(PORTWISE_TEST_DATA "/printer_sample_receipt.bin");
    ASSERT_FALSE(sample.empty());
    const std::size_t middle = sample.find("Virtual");
    ASSERT_NE(middle, std::string::npos);
    const std::string stream = DLE + "\x04\x01" + FS + "&" + Bytes({0xD6}) +
                               sample.substr(0, middle) + GS + "I\x43" + sample.substr(middle);

    auto take = [&](std::size_t step, std::string& reply) {
        EscPosInterpreter p({}, IdentityForPaper(80), kReadyPrinter);
        std::size_t done = 0;
        while (done < stream.size() && !p.ReceiptEnded()) {
            const std::size_t n = std::min(step, stream.size() - done);
            done += p.Feed(stream.substr(done, n), reply);
        }
        EXPECT_EQ(done, stream.size());
        return p.TakeReceipt(ReceiptEnd::StreamEnd);
    };
    std::string wholeReply, byteReply;
    const Receipt whole = take(stream.size(), wholeReply);
    const Receipt byByte = take(1, byteReply);
    EXPECT_EQ(wholeReply, byteReply);
    EXPECT_EQ(whole.text, byByte.text);
    EXPECT_EQ(whole.lengthDots, byByte.lengthDots);
    const auto wholeCells = whole.Glyphs(), byteCells = byByte.Glyphs();
    ASSERT_EQ(wholeCells.size(), byteCells.size());
    for (std::size_t i = 0; i < wholeCells.size(); ++i) {
        EXPECT_EQ(wholeCells[i].code, byteCells[i].code);
        EXPECT_EQ(wholeCells[i].x, byteCells[i].x);
        EXPECT_EQ(wholeCells[i].y, byteCells[i].y);
    }
    ASSERT_EQ(whole.rasters.size(), 1u);
    ASSERT_EQ(byByte.rasters.size(), 1u);
    EXPECT_EQ(whole.rasters[0].bits, byByte.rasters[0].bits);
    EXPECT_EQ(whole.cut, CutKind::Partial);
    EXPECT_EQ(whole.unknown, 0u);
}

TEST(EscPosInterpreter, EveryReceiptStaysBounded) {
    auto repeated = [](const std::string& unit, std::size_t times) {
        std::string s;
        s.reserve(unit.size() * times);
        for (std::size_t i = 0; i < times; ++i)
            s += unit;
        return s;
    };
    // Overprinting one cell again and again keeps one cell: the last one printed there.
    const Outcome over = Print(repeated(ESC + "$" + Bytes({0, 0}) + "A", 200000) + ESC + "$" +
                               Bytes({0, 0}) + "B\n");
    ASSERT_EQ(over.cells.size(), 1u);
    EXPECT_EQ(over.cells[0].code, U'B');
    EXPECT_LE(over.receipt.runs.size(), 1u);
    EXPECT_EQ(over.receipt.TextLines(), std::vector<std::string>{"B"});
    // A cell overprinted in the middle of a line replaces just that cell.
    const Outcome middle = Print("abcdef" + ESC + "$" + Bytes({24, 0}) + "XY\n");
    EXPECT_EQ(middle.receipt.TextLines(), std::vector<std::string>{"abXYef"});
    ASSERT_EQ(middle.cells.size(), 6u);

    // Feeds of no paper add no lines; drawer kicks are counted, and only a few listed.
    const Outcome feeds = Print(repeated(ESC + "J" + Bytes({0}), 100000) + "x\n");
    EXPECT_EQ(feeds.receipt.TextLines(), std::vector<std::string>{"x"});
    const Outcome kicks = Print(repeated(ESC + "p" + Bytes({0, 50, 50}), 100000));
    JobReport report;
    report.receipt = &kicks.receipt;
    report.bytes = 500000;
    report.output = JobReport::Output::NoPaper;
    const std::string line = PrinterTexts::JobLine(report);
    EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
    EXPECT_NE(line.find("100000 drawer kicks"), std::string::npos) << line.substr(0, 400);
}

TEST(EscPosInterpreter, RealTimeCommandsActWhereverTheyArrive) {
    const std::string query = DLE + "\x04\x01";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Inside picture data, inside skipped data, inside a command's parameters, halfway through
    // a GBK character, and cut across two reads: answered each time, the rest unchanged.
    const std::vector<Case> cases = {
        {"picture data", GS + "v0" + Bytes({0, 4, 0, 2, 0}) + "\x01\x02" + query + "\x03"},
        {"a long skipped block", GS + "(E" + Bytes({0x10, 0x27}) + "ab" + query},
        {"parameters", ESC + "3" + query},
        {"a GBK character", FS + "&" + Bytes({0xD6}) + query},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = Print(c.bytes);
        EXPECT_EQ(o.reply, Bytes({0x12}));
    }
    // The drawer pulse (DLE DC4 1 m t) opens the drawer from inside a picture, unless GS ( D
    // function 20 switched it off (and only then: switched on again, it acts again).
    const std::string picture =
        GS + "v0" + Bytes({0, 6, 0, 1, 0}) + "\x01" + DLE + Bytes({0x14, 1, 0, 5}) + "\x03";
    const std::string pulseOff = GS + "(D" + Bytes({3, 0, 20, 1, 0});
    const std::string pulseOn = GS + "(D" + Bytes({3, 0, 20, 1, 1});
    EXPECT_EQ(Print(picture).receipt.kickCount, 1u);
    EXPECT_EQ(Print(pulseOff + picture).receipt.kickCount, 0u);
    EXPECT_EQ(Print(pulseOff + picture + pulseOn + picture).receipt.kickCount, 1u);

    EscPosInterpreter p({}, IdentityForPaper(80), kReadyPrinter);
    std::string reply;
    p.Feed(GS + "(E" + Bytes({0x10, 0x27}) + DLE + "\x04", reply);
    EXPECT_EQ(p.Feed("\x04", reply), 1u);
    EXPECT_EQ(reply, Bytes({0x12}));

    // Bytes that wait (an offline printer) answer their real-time commands on arrival, and not
    // again when they print; what else they ask is answered when they print.
    PrinterStatus status{true, false};
    EscPosInterpreter q({}, IdentityForPaper(80), status);
    const std::string waiting = "A\n" + GS + "r\x01" + query + GS + "V" + Bytes({0}) + "B\n";
    std::string arrival, printing;
    q.Arrived(reinterpret_cast<const uint8_t*>(waiting.data()), waiting.size(), arrival);
    EXPECT_EQ(arrival, Bytes({0x1A}));
    status.paperEnd = false;
    const std::size_t first = q.Feed(waiting, printing);
    EXPECT_EQ(printing, Bytes({0x00})); // GS r 1, paper present by now
    EXPECT_EQ(q.TakeReceipt(ReceiptEnd::Silence).TextLines(), std::vector<std::string>{"A"});
    q.Feed(waiting.substr(first), printing);
    EXPECT_EQ(printing, Bytes({0x00}));
    EXPECT_EQ(q.TakeReceipt(ReceiptEnd::Silence).TextLines(), std::vector<std::string>{"B"});
}

TEST(EscPosInterpreter, AutomaticStatusBackReportsEveryChange) {
    PrinterStatus status;
    EscPosInterpreter p({}, IdentityForPaper(80), status);
    std::string reply;
    p.Feed(GS + "a" + Bytes({0x0A}), reply); // online/offline and paper roll
    EXPECT_EQ(reply, Bytes({0x10, 0, 0, 0}));
    struct Step {
        PrinterStatus status;
        std::string block;
    };
    for (const Step& step : {Step{{true, false}, Bytes({0x18, 0, 0x0F, 0})},
                             Step{{true, false}, ""}, // no change, no block
                             Step{{true, true}, Bytes({0x38, 0, 0x0F, 0})},
                             Step{{false, false}, Bytes({0x10, 0, 0, 0})},
                             // Near end: still online, the roll sensor's near-end bits.
                             Step{{false, false, true}, Bytes({0x10, 0, 0x03, 0})}}) {
        status = step.status;
        reply.clear();
        p.StatusChanged(reply);
        EXPECT_EQ(reply, step.block);
    }
    reply.clear();
    p.Feed(GS + "a" + Bytes({0}), reply);
    status.paperEnd = true;
    p.StatusChanged(reply);
    EXPECT_EQ(reply, "");
}

TEST(EscPosInterpreter, PrintsEveryKindOfPicture) {
    // What the picture makes of a dot: black or not, in the receipt's own picture.
    auto dots = [](const Receipt& r) {
        ReceiptRenderer renderer;
        return renderer.Render(r);
    };
    auto black = [](const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; };

    // ESC * 0: 8-dot single density, each dot 2 wide and 3 high; then 24-dot double density.
    const Outcome bits = Print(ESC + "*" + Bytes({0, 2, 0, 0x80, 0x01}) + ESC + "*" +
                               Bytes({33, 1, 0, 0xFF, 0x00, 0x01}) + "\n");
    ASSERT_EQ(bits.receipt.rasters.size(), 2u);
    const QImage a = dots(bits.receipt);
    for (auto [x, y] : {std::pair{0, 0}, {1, 2}, {2, 21}, {3, 23}, {4, 0}, {4, 7}, {4, 23}})
        EXPECT_TRUE(black(a, x, y)) << x << "," << y;
    for (auto [x, y] : {std::pair{2, 0}, {0, 3}, {1, 21}, {4, 8}, {4, 22}, {5, 0}})
        EXPECT_FALSE(black(a, x, y)) << x << "," << y;

    // GS ( L graphics in the print buffer (raster 16 x 2), printed by function 50, centred.
    const std::string store = GS + "(L" + Bytes({14, 0, 48, 112, 48, 1, 1, 49, 16, 0, 2, 0}) +
                              Bytes({0xFF, 0x00, 0x00, 0x01});
    const Outcome graphics =
        Print(ESC + "a1" + store + GS + "(L" + Bytes({2, 0, 48, 50}) + "after\n");
    ASSERT_EQ(graphics.receipt.rasters.size(), 1u);
    EXPECT_EQ(graphics.receipt.rasters[0].x, (576 - 16) / 2);
    EXPECT_EQ(graphics.receipt.rasters[0].bits, (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x01}));
    EXPECT_EQ(graphics.receipt.TextLines()[0], "[image 16x2]");
    // The same by GS 8 L; NV graphics defined under a key and printed twice as large.
    const Outcome eight = Print(GS + "8L" + Bytes({14, 0, 0, 0}) + store.substr(5) + GS + "8L" +
                                Bytes({2, 0, 0, 0, 48, 50}));
    ASSERT_EQ(eight.receipt.rasters.size(), 1u);
    const Outcome nv = Print(GS + "(L" + Bytes({12, 0, 48, 67, 48, 'A', '1', 1, 8, 0, 1, 0, 49}) +
                             Bytes({0xA5}) + GS + "(L" + Bytes({6, 0, 48, 69, 'A', '1', 2, 2}));
    ASSERT_EQ(nv.receipt.rasters.size(), 1u);
    EXPECT_EQ(nv.receipt.rasters[0].scaleX, 2);
    EXPECT_EQ(nv.position, 2);

    // FS q defines NV bit images (8 x 8 dots, columns), FS p prints one.
    const Outcome nvBits = Print(FS + "q" + Bytes({1, 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0, 0x01}) +
                                 FS + "p" + Bytes({1, 0}) + FS + "p" + Bytes({2, 0}));
    ASSERT_EQ(nvBits.receipt.rasters.size(), 1u);
    EXPECT_EQ(nvBits.receipt.skipped, 1u); // there is no image 2
    const QImage n = dots(nvBits.receipt);
    EXPECT_TRUE(black(n, 0, 0));
    EXPECT_TRUE(black(n, 7, 7));
    EXPECT_FALSE(black(n, 7, 0));

    // Raster bands one below the other, as a driver sends a picture, read as one picture.
    std::string bands;
    for (int i = 0; i < 3; ++i)
        bands += GS + "v0" + Bytes({0, 72, 0, 24, 0}) + std::string(72 * 24, '\x55');
    const Outcome banded = Print(bands + "done\n");
    EXPECT_EQ(banded.receipt.TextLines(), (std::vector<std::string>{"[image 576x72]", "done"}));
    EXPECT_EQ(banded.receipt.rasters.size(), 3u);
    // A band in the next receipt, as far down as the last one ended, is a picture of its own.
    const std::string band = GS + "v0" + Bytes({0, 72, 0, 30, 0}) + std::string(72 * 30, '\x55');
    const PrinterStatus ready;
    EscPosInterpreter p({}, IdentityForPaper(80), ready);
    std::string reply;
    p.Feed(band, reply);
    EXPECT_EQ(p.TakeReceipt(ReceiptEnd::Silence).TextLines(),
              std::vector<std::string>{"[image 576x30]"});
    p.Feed("A\n" + band, reply);
    EXPECT_EQ(p.TakeReceipt(ReceiptEnd::Silence).TextLines(),
              (std::vector<std::string>{"A", "[image 576x30]"}));
}

TEST(EscPosInterpreter, PrintsInEveryCodePageAndCharacterSet) {
    struct Case {
        int page;
        std::vector<int> bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, {0x9B, 0xE1, 0xB0}, "¢ß░"},        // PC437
        {1, {0xB1, 0xB2, 0xDD}, "ｱｲﾝ"},        // Katakana
        {1, {0x95, 0x96, 0x98, 0x88}, "─│┌▏"}, // Katakana's box drawing (receiptline's rules)
        {1, {0xF1, 0xF2, 0xE8}, "円年♠"},      // Katakana's kanji and symbols
        {2, {0x9B, 0xD0}, "øð"},               // PC850
        {3, {0x86, 0x8C}, "ÁÔ"},               // PC860
        {4, {0x84, 0x8D}, "Â‗"},               // PC863
        {5, {0x9B, 0x9D}, "øØ"},               // PC865
        {11, {0x80, 0xA4}, "ÇΑ"},              // PC851
        {13, {0x98, 0x9E}, "İŞ"},              // PC857
        {13, {0xD5, 0xE7}, "€×"},              // PC857, where iconv's IBM857 has none
        {14, {0x80, 0x97}, "ΑΩ"},              // PC737
        {15, {0xC1, 0xF9}, "Αω"},              // ISO 8859-7
        {16, {0x80, 0xE9}, "€é"},              // WPC1252
        {17, {0x80, 0xEF}, "Ая"},              // PC866
        {18, {0xA5, 0x9F}, "ąč"},              // PC852
        {19, {0xD5, 0x9B}, "€ø"},              // PC858
        {34, {0x80, 0xF3}, "ђз"},              // PC855
        {36, {0x80, 0x9A}, "את"},              // PC862
        {33, {0x80, 0xA5}, "Ćź"},              // WPC775
        {35, {0x8C, 0x95}, "ðþ"},              // PC861
        {37, {0xA3, 0xE8}, "£ﻭ"},              // PC864
        {38, {0xA4, 0xFE}, "Α■"},              // PC869
        {39, {0xA1, 0xBE}, "Ąž"},              // ISO 8859-2
        {40, {0xA4, 0xBD}, "€œ"},              // ISO 8859-15
        {44, {0xF2, 0xF4}, "ҐЄ"},              // PC1125
        {45, {0x8A, 0xC8}, "ŠČ"},              // WPC1250
        {47, {0xC1, 0xF9}, "Αω"},              // WPC1253
        {46, {0xC0, 0xFF}, "Ая"},              // WPC1251
        {48, {0xD0, 0xFE}, "Ğş"},              // WPC1254
        {49, {0xE0, 0xFA}, "את"},              // WPC1255
        {50, {0xC7, 0xE3}, "ام"},              // WPC1256
        {51, {0xC0, 0xFE}, "Ąž"},              // WPC1257
        {52, {0xD5, 0xFE}, "Ơ₫"},              // WPC1258
        {53, {0xA3, 0xAF}, "ӘҮ"},              // KZ-1048
        {20, {0xA1, 0xA2}, "\uFFFD\uFFFD"},    // Thai: a page this printer does not have
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        std::string bytes = ESC + "t" + Bytes({c.page});
        for (int b : c.bytes)
            bytes.push_back(static_cast<char>(b));
        const Outcome o = Print(bytes + "\n");
        EXPECT_EQ(o.receipt.TextLines(), std::vector<std::string>{c.text});
        const bool known = c.page != 20;
        EXPECT_EQ(o.receipt.unknownPages.empty(), known);
    }
    // An unknown page is named in the job line, never printed as another page.
    const Outcome thai = Print(ESC + "t" + Bytes({20}) + Bytes({0xA1, 0xA2, 0xA3}) + "\n");
    JobReport report;
    report.receipt = &thai.receipt;
    EXPECT_NE(PrinterTexts::JobLine(report).find(
                  "3 characters in code page 20, which this printer does not have"),
              std::string::npos)
        << PrinterTexts::JobLine(report);

    // ESC R: national characters on the ASCII positions.
    EXPECT_EQ(Print(ESC + "R" + Bytes({2}) + "[\\]{|}~@\n").receipt.TextLines(),
              std::vector<std::string>{"ÄÖÜäöüß§"});
    EXPECT_EQ(Print(ESC + "R" + Bytes({3}) + "#1 A\n").receipt.TextLines(),
              std::vector<std::string>{"£1 A"});
    EXPECT_EQ(Print(ESC + "R" + Bytes({8}) + "\\100\n" + ESC + "R" + Bytes({0}) + "\\\n")
                  .receipt.TextLines(),
              (std::vector<std::string>{"¥100", "\\"}));
}

TEST(EscPosInterpreter, BoxDrawingJoins) {
    // A PC437 box three lines high, lines as high as the characters: its borders are
    // unbroken lines of dots, across cells and across lines.
    const std::string box = ESC + "3" + Bytes({24}) + Bytes({0xC9, 0xCD, 0xCD, 0xBB}) + "\n" +
                            Bytes({0xBA, ' ', ' ', 0xBA}) + "\n" + Bytes({0xC8, 0xCD, 0xCD, 0xBC}) +
                            "\n" + Bytes({0xDA, 0xC4, 0xC2, 0xC4, 0xBF}) + "\n";
    const Outcome o = Print(box);
    ReceiptRenderer renderer;
    const QImage img = renderer.Render(o.receipt);
    auto black = [&img](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    // The double top border: from the corner's outer line to the last cell's, both lines.
    for (int x = 4; x <= 43; ++x) {
        EXPECT_TRUE(black(x, 9)) << "outer top line at " << x;
        EXPECT_TRUE(black(x >= 8 && x <= 39 ? x : 20, 13)) << "inner top line at " << x;
    }
    // The double left border runs down through all three lines.
    for (int y = 10; y <= 60; ++y)
        EXPECT_TRUE(black(4, y)) << "outer left line at " << y;
    // The single line below, with its tee: joined through the cells.
    for (int x = 6; x <= 54; ++x)
        EXPECT_TRUE(black(x, 72 + 12)) << "single line at " << x;
    EXPECT_TRUE(black(30, 72 + 23)); // the tee's stem reaches the cell's bottom
    // Block elements fill their part of the cell.
    const Outcome blocks = Print(Bytes({0xDB, 0xDC, 0xDF}) + "\n");
    const QImage b = renderer.Render(blocks.receipt);
    EXPECT_TRUE(qGray(b.pixel(0, 0)) < 128 && qGray(b.pixel(11, 23)) < 128);
    EXPECT_TRUE(qGray(b.pixel(12, 23)) < 128 && qGray(b.pixel(12, 0)) >= 128);
    EXPECT_TRUE(qGray(b.pixel(24, 0)) < 128 && qGray(b.pixel(24, 23)) >= 128);
}
