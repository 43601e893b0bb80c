/*
 * Checks serial settings across three forms: list selections, the classic settings text such as
 * "9600,n,8,1,p", and a CUPS serial port URI. A selection holds indices into the item lists and
 * becomes ComSettings through SettingsFromSelection; SelectionOf goes back the other way. Settings
 * turn into text with ComSettingsText and into a port URI with WriteComSettings. Text and URI are
 * read back through ParseComSettings and SettingsFromUri. CupsSerialProblem gives the reason why
 * settings the text allows cannot go on a CUPS port.
 */
#include "ComSettings.h"

#include <gtest/gtest.h>

// The item lists fix what each ComSelection index means, and an empty selection gives the default
// settings, 9600 baud, no parity, 8 data bits, 1 stop bit and hardware flow.
TEST(ComSettings, ListsOfferWhatTheCupsSerialPortCanDo) {
    EXPECT_EQ(BaudItems(), QStringList({"1200", "2400", "4800", "9600", "19200", "38400", "57600",
                                        "115200", "230400"}));
    EXPECT_EQ(ParityItems(), QStringList({"EVEN", "ODD", "NONE"}));
    EXPECT_EQ(DataBitItems(), QStringList({"7", "8"}));
    EXPECT_EQ(StopBitItems(), QStringList({"1", "2"}));
    EXPECT_EQ(FlowItems(), QStringList({"Xon/Xoff", "Hardware", "None"}));
    const auto defaults = SettingsFromSelection(ComSelection{});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(*defaults, ComSettings{});
    EXPECT_EQ(ComSettingsText(*defaults), QStringLiteral("9600,n,8,1,p"));
    EXPECT_EQ(SelectionOf(*defaults), ComSelection{});
    // Indices run in the order speed, parity, data bits, stop bits, flow; 9 is one past the nine
    // speeds, and 2 is one past the two data-bit and the two stop-bit items, so each gives no
    // settings.
    EXPECT_FALSE(SettingsFromSelection(ComSelection{9, 0, 0, 0, 0}));
    EXPECT_FALSE(SettingsFromSelection(ComSelection{0, 0, 2, 0, 0}));
    EXPECT_FALSE(SettingsFromSelection(ComSelection{0, 0, 0, 2, 0}));
}

// Each selection must print as the text, write as the URI, and parse back from the text to the
// same settings.
struct SettingsRow {
    ComSelection selection;
    const char* text; // the classic settings text
    const char* uri;  // the port URI for serial:/dev/ttyS4?baud=115200
};

class ComSettingsTable : public ::testing::TestWithParam<SettingsRow> {};

TEST_P(ComSettingsTable, TextAndUri) {
    const auto s = SettingsFromSelection(GetParam().selection);
    ASSERT_TRUE(s);
    EXPECT_EQ(ComSettingsText(*s), QString::fromLatin1(GetParam().text));
    // WriteComSettings drops the query the port already had, here baud=115200, and writes the full
    // set in the order baud, bits, parity, flow, stop.
    EXPECT_EQ(WriteComSettings(QStringLiteral("serial:/dev/ttyS4?baud=115200"), *s),
              QString::fromLatin1(GetParam().uri));
    // The text reads back to the same settings.
    EXPECT_EQ(ParseComSettings(QString::fromLatin1(GetParam().text)), s);
}

// In the text, flow is the last field: Hardware writes p and flow=hard, Xon/Xoff writes x and
// flow=soft, and None leaves the field empty and writes flow=none; for example, {6, 2, 1, 1, 0}
// gives 57600, none, 8, 2 and Xon/Xoff.
INSTANTIATE_TEST_SUITE_P(
    Lists, ComSettingsTable,
    ::testing::Values(
        SettingsRow{{3, 2, 1, 0, 1},
                    "9600,n,8,1,p",
                    "serial:/dev/ttyS4?baud=9600+bits=8+parity=none+flow=hard+stop=1"},
        SettingsRow{{3, 2, 1, 0, 2},
                    "9600,n,8,1,",
                    "serial:/dev/ttyS4?baud=9600+bits=8+parity=none+flow=none+stop=1"},
        SettingsRow{{0, 0, 0, 1, 2},
                    "1200,e,7,2,",
                    "serial:/dev/ttyS4?baud=1200+bits=7+parity=even+flow=none+stop=2"},
        SettingsRow{{7, 1, 1, 0, 1},
                    "115200,o,8,1,p",
                    "serial:/dev/ttyS4?baud=115200+bits=8+parity=odd+flow=hard+stop=1"},
        SettingsRow{{6, 2, 1, 1, 0},
                    "57600,n,8,2,x",
                    "serial:/dev/ttyS4?baud=57600+bits=8+parity=none+flow=soft+stop=2"},
        SettingsRow{{8, 2, 1, 0, 1},
                    "230400,n,8,1,p",
                    "serial:/dev/ttyS4?baud=230400+bits=8+parity=none+flow=hard+stop=1"}));

// The classic text still says 5 or 6 data bits and 1.5 stop bits; a CUPS port cannot send
// them, so they are refused with the reason, never sent as something else.
TEST(ComSettings, WhatTheCupsSerialPortCannotDoIsRefusedWithTheReason) {
    // why is a piece of the message CupsSerialProblem must give for that text.
    struct Row {
        const char* text;
        const char* why;
    };
    for (const Row& row : {Row{"9600,n,8,1.5,x", "1.5 stop bits"},
                           Row{"2400,n,5,1,", "5 data bits"}, Row{"4800,e,6,1,x", "6 data bits"}}) {
        // The classic text parses these settings, so they are refused later: no URI is written and
        // no list selection matches them.
        const auto s = ParseComSettings(QString::fromLatin1(row.text));
        ASSERT_TRUE(s) << row.text;
        EXPECT_TRUE(CupsSerialProblem(*s).contains(QString::fromLatin1(row.why)))
            << CupsSerialProblem(*s).toStdString();
        EXPECT_TRUE(WriteComSettings(QStringLiteral("serial:/dev/ttyS4"), *s).isEmpty());
        EXPECT_FALSE(SelectionOf(*s));
    }
    EXPECT_TRUE(CupsSerialProblem(ComSettings{}).isEmpty());
}

// A port's own settings show in the lists: the speed CUPS lists for it, or an installed
// port's whole set; what the URI does not say stays as it was.
TEST(ComSettings, TheSettingsAPortUriCarries) {
    // shown holds what the lists showed before the URI was read; each row checks which of its
    // fields the URI replaces.
    const ComSettings shown{19200, 'e', 7, '2', 'x'};
    struct Row {
        const char* uri;
        ComSettings settings;
    };
    for (const Row& row : {
             // A speed outside the lists, 5 data bits and 1.5 stop bits are passed over and leave
             // shown as it was. Parameters may be joined by & as well as +, and flow=rtscts reads
             // as hardware flow, p.
             Row{"serial:/dev/ttyS0?baud=115200", {115200, 'e', 7, '2', 'x'}},
             Row{"serial:/dev/usb/ttyUSB0?baud=230400", {230400, 'e', 7, '2', 'x'}},
             Row{"serial:/dev/ttyS1", shown},
             Row{"serial:/dev/ttyS1?baud=921600+bits=5+stop=1.5", shown},
             Row{"serial:/dev/ttyS1?baud=9600+bits=8+parity=none+flow=hard+stop=1", ComSettings{}},
             Row{"serial:/dev/ttyS1?baud=4800&flow=rtscts&parity=odd", {4800, 'o', 7, '2', 'p'}},
         }) {
        EXPECT_EQ(SettingsFromUri(QString::fromLatin1(row.uri), shown), row.settings) << row.uri;
    }
    // On empty settings, the defaults, a URI giving only 115200 baud maps to speed index 7, and
    // the rest of the selection stays on the default items.
    EXPECT_EQ(SelectionOf(SettingsFromUri(QStringLiteral("serial:/dev/ttyS0?baud=115200"), {})),
              (ComSelection{7, 2, 1, 0, 1}));
}

TEST(ComSettings, ParseTakesListItemsAndRefusesTheRest) {
    // The list items are read as well as the letters, in any case and with blanks around the
    // fields; 1.5 stop bits is kept as '5', and no flow as 0.
    EXPECT_EQ(ParseComSettings(QStringLiteral("19200,EVEN,7,1.5,Xon/Xoff")),
              (ComSettings{19200, 'e', 7, '5', 'x'}));
    EXPECT_EQ(ParseComSettings(QStringLiteral("230400,n,8,1,p")),
              (ComSettings{230400, 'n', 8, '1', 'p'}));
    EXPECT_EQ(ParseComSettings(QStringLiteral(" 9600 , None , 8 , 2 , none ")),
              (ComSettings{9600, 'n', 8, '2', 0}));
    // Refused: too few or too many fields, a speed not in the list or not a number, an unknown
    // parity or flow letter, 9 data bits and 3 stop bits.
    for (const char* bad :
         {"", "9600", "9600,n,8,1", "9601,n,8,1,p", "9600,m,8,1,p", "9600,n,9,1,p", "9600,n,8,3,p",
          "9600,n,8,1,q", "x,n,8,1,p", "9600,n,8,1,p,extra"})
        EXPECT_FALSE(ParseComSettings(QString::fromLatin1(bad))) << bad;
}

// Settings are written only to a serial: URI that has a path, and only if a CUPS port can send
// them; a speed of 1234 cannot be sent.
TEST(ComSettings, OnlySerialUrisTakeSettings) {
    EXPECT_TRUE(WriteComSettings(QStringLiteral("parallel:/dev/lp0"), ComSettings{}).isEmpty());
    EXPECT_TRUE(WriteComSettings(QStringLiteral("serial:"), ComSettings{}).isEmpty());
    EXPECT_TRUE(WriteComSettings(QStringLiteral("serial:/dev/ttyS4"), ComSettings{1234}).isEmpty());
    EXPECT_EQ(WriteComSettings(QStringLiteral("serial:/dev/ttyUSB0"), ComSettings{}),
              QStringLiteral("serial:/dev/ttyUSB0?baud=9600+bits=8+parity=none+flow=hard+stop=1"));
}

// A percent sign in the device path is copied unchanged, whatever follows it.
TEST(ComSettings, APercentInThePathStaysAsItIs) {
    for (const char* path : {"serial:/tmp/%3tty", "serial:/tmp/%1%2%6/a", "serial:/dev/100%"})
        EXPECT_EQ(WriteComSettings(QString::fromLatin1(path), ComSettings{}),
                  QString::fromLatin1(path) +
                      QStringLiteral("?baud=9600+bits=8+parity=none+flow=hard+stop=1"))
            << path;
}
