#include "PaneLayout.h"
#include "ReceivePane.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

const QString kHelp = QStringLiteral("help line 1\r\nhelp line 2");
const QString kCleared = QStringLiteral("***cleared***\r\n");

void Feed(ReceivePane& p, const std::string& bytes) {
    for (unsigned char b : bytes)
        p.Receive(b);
}

} // namespace

TEST(PaneLayout, WrapsLikeAWordWrappingEditControl) {
    struct Case {
        int columns;
        QString text;
        QString shown; // lines joined with '|'
    } cases[] = {
        {8, "hello world", "hello |world"},
        {8, "abcdefghij", "abcdefgh|ij"},            // a word longer than a line is cut
        {10, "41 42 43 44 45 ", "41 42 43 |44 45 "}, // HEX columns stay aligned
        {4, "ab\r\ncd\nef", "ab|cd|ef"},             // CR LF and LF break once
        {4, "a\rb", "ab"},                           // a lone CR shows nothing
        {6, QString("a") + QChar(0) + "b", "ab"},    // nor does a zero
        {10, "a\tb", "a       b"},                   // tab to the next stop
        {5, QString::fromUtf8("中文中文"), QString::fromUtf8("中文|中文")}, // wide characters
        {6, "ab    cd", "ab    |cd"}, // blanks hang at the edge
    };
    for (const auto& c : cases) {
        PaneLayout l(c.columns);
        l.Append(c.text);
        EXPECT_EQ(l.Lines().join('|'), c.shown) << c.text.toStdString();
    }
}

TEST(ReceivePane, ClearsItselfWhenTheNextByteFindsMoreThanFiftyLines) {
    // Character display: 50 line feeds make 51 lines; the next byte clears first.
    ReceivePane p("CP1252", kHelp, kCleared, 40);
    for (int i = 0; i < 50; ++i)
        Feed(p, "x\n");
    EXPECT_EQ(p.LineCount(), 51);
    EXPECT_EQ(p.CharTranscript().size(), 100u);
    Feed(p, "Z");
    EXPECT_EQ(p.Text(), "***cleared***\nZ");
    EXPECT_EQ(p.CharTranscript(), "Z");
    EXPECT_EQ(p.HexTranscript(), "5A ");

    // HEX display counts wrapped lines: at 10 columns a line holds three bytes, and the first
    // digit of byte 151 starts line 51.
    ReceivePane h("CP1252", kHelp, kCleared, 10);
    h.SetHexShow(true);
    Feed(h, std::string(150, 'A'));
    EXPECT_EQ(h.LineCount(), 50);
    Feed(h, "A");
    EXPECT_EQ(h.LineCount(), 51);
    EXPECT_EQ(h.HexTranscript().size(), 151u * 3);
    Feed(h, "B");
    EXPECT_EQ(h.CharTranscript(), "B");
    // Switching the display afterwards shows only the bytes since the clear.
    h.SetHexShow(false);
    EXPECT_EQ(h.Text(), "B");
}

TEST(ReceivePane, PauseHelpAndTheTwoDisplays) {
    ReceivePane p("CP1252", kHelp, kCleared, 40);
    Feed(p, "AB");
    p.SetPaused(true);
    Feed(p, "cd");
    p.SetPaused(false);
    Feed(p, std::string("\x80\x00!", 3));
    // Bytes that came while paused never appear; a zero shows nothing and hides nothing.
    EXPECT_EQ(p.Text(), QString::fromUtf8("AB€!"));
    EXPECT_EQ(p.CharTranscript(), std::string("AB\x80\x00!", 5));
    p.SetHexShow(true);
    EXPECT_EQ(p.Text(), "41 42 80 00 21 ");

    p.ToggleHelp();
    EXPECT_TRUE(p.HelpShown());
    EXPECT_EQ(p.Text(), "help line 1\nhelp line 2");
    // A byte brings the transcript back first and is then appended.
    Feed(p, "\x0A");
    EXPECT_FALSE(p.HelpShown());
    EXPECT_EQ(p.Text(), "41 42 80 00 21 0A ");

    p.Clear();
    EXPECT_EQ(p.Text(), "");
    EXPECT_EQ(p.SelectedTranscript(), "");
}

TEST(ReceivePane, DoubleByteCharacterInTwoPiecesShowsOnce) {
    ReceivePane p("CP936", kHelp, kCleared, 40);
    Feed(p, "\xD6");
    EXPECT_EQ(p.Text(), "");
    Feed(p, "\xD0OK");
    EXPECT_EQ(p.Text(), QString::fromUtf8("中OK"));
    // Re-laid out at another width, the same character.
    p.SetColumns(20);
    EXPECT_EQ(p.Text(), QString::fromUtf8("中OK"));
}

TEST(ReceivePane, ADisplayThatShowsNothingStillHasABound) {
    ReceivePane p("CP1252", kHelp, kCleared, 40);
    Feed(p, std::string(ReceivePane::kMaxTranscriptBytes, '\0'));
    EXPECT_EQ(p.CharTranscript().size(), ReceivePane::kMaxTranscriptBytes);
    Feed(p, std::string(1, '\0'));
    EXPECT_EQ(p.CharTranscript().size(), 1u);
}

TEST(ReceivePane, TimesStartLinesAndInHexBurstsAfterAQuietGap) {
    const qint64 t0 = QDateTime(QDate(2024, 5, 6), QTime(14, 5, 9, 123)).toMSecsSinceEpoch();
    const auto feed = [](ReceivePane& p, const std::string& bytes, qint64 msecs) {
        p.Receive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), msecs);
    };
    ReceivePane p("CP1252", kHelp, kCleared, 60);
    feed(p, "AB\nC", t0);
    feed(p, "D\n", t0 + 20); // a gap of 20 ms: the same burst
    feed(p, "E", t0 + 41);   // 21 ms: a new one
    EXPECT_EQ(p.Text(), "AB\nCD\nE"); // off by default: the display as it always was
    p.SetTimestamps(true);
    EXPECT_EQ(p.Text(), "[14:05:09.123] AB\n[14:05:09.123] CD\n[14:05:09.164] E");
    EXPECT_EQ(p.TranscriptForSave(), "[14:05:09.123] AB\n[14:05:09.123] CD\n[14:05:09.164] E");
    p.SetHexShow(true);
    EXPECT_EQ(p.Text(), "[14:05:09.123] 41 42 0A 43 44 0A \n[14:05:09.164] 45 ");
    EXPECT_EQ(p.TranscriptForSave(), "[14:05:09.123] 41 42 0A 43 44 0A \r\n[14:05:09.164] 45 ");
    // Live, as it arrives; and what came while paused never shows.
    p.SetPaused(true);
    feed(p, "x", t0 + 100);
    p.SetPaused(false);
    feed(p, "F", t0 + 1000);
    EXPECT_EQ(p.Text(), "[14:05:09.123] 41 42 0A 43 44 0A \n[14:05:09.164] 45 \n"
                        "[14:05:10.123] 46 ");
    p.Clear();
    feed(p, "G", t0 + 2000);
    EXPECT_EQ(p.Text(), "[14:05:11.123] 47 ");
    EXPECT_EQ(p.SelectedTranscript(), "47 "); // the transcript itself holds only the bytes
}
