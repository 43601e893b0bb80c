#include "ComSettings.h"

#include <gtest/gtest.h>

TEST(ComSettings, ListsAndDefaults) {
    EXPECT_EQ(BaudItems(),
              QStringList({"1200", "2400", "4800", "9600", "19200", "38400", "115200"}));
    EXPECT_EQ(ParityItems(), QStringList({"EVEN", "ODD", "NONE"}));
    EXPECT_EQ(DataBitItems(), QStringList({"5", "6", "7", "8"}));
    EXPECT_EQ(StopBitItems(), QStringList({"1", "1.5", "2"}));
    EXPECT_EQ(FlowItems(), QStringList({"Xon/Xoff", "Hardware", "None"}));
    const auto defaults = SettingsFromSelection(ComSelection{});
    ASSERT_TRUE(defaults);
    EXPECT_EQ(*defaults, ComSettings{});
    EXPECT_EQ(ComSettingsText(*defaults), QStringLiteral("9600,n,8,1,p"));
    EXPECT_FALSE(SettingsFromSelection(ComSelection{7, 0, 0, 0, 0}));
    EXPECT_FALSE(SettingsFromSelection(ComSelection{0, 0, 4, 0, 0}));
}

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
    EXPECT_EQ(WriteComSettings(QStringLiteral("serial:/dev/ttyS4?baud=115200"), *s),
              QString::fromLatin1(GetParam().uri));
    // The text reads back to the same settings.
    EXPECT_EQ(ParseComSettings(QString::fromLatin1(GetParam().text)), s);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ComSettingsTable,
    ::testing::Values(
        SettingsRow{{3, 2, 3, 0, 1},
                    "9600,n,8,1,p",
                    "serial:/dev/ttyS4?baud=9600+bits=8+parity=none+flow=hard+stop=1"},
        // 1.5 stop bits go out as 2: a receiver set for 1.5 takes them.
        SettingsRow{{3, 2, 3, 1, 0},
                    "9600,n,8,1.5,x",
                    "serial:/dev/ttyS4?baud=9600+bits=8+parity=none+flow=soft+stop=2"},
        SettingsRow{{3, 2, 3, 0, 2},
                    "9600,n,8,1,",
                    "serial:/dev/ttyS4?baud=9600+bits=8+parity=none+flow=none+stop=1"},
        SettingsRow{{0, 0, 2, 2, 2},
                    "1200,e,7,2,",
                    "serial:/dev/ttyS4?baud=1200+bits=7+parity=even+flow=none+stop=2"},
        SettingsRow{{6, 1, 3, 0, 1},
                    "115200,o,8,1,p",
                    "serial:/dev/ttyS4?baud=115200+bits=8+parity=odd+flow=hard+stop=1"},
        // 5 and 6 data bits: the backend offers 7 as its fewest.
        SettingsRow{{1, 2, 0, 0, 2},
                    "2400,n,5,1,",
                    "serial:/dev/ttyS4?baud=2400+bits=7+parity=none+flow=none+stop=1"},
        SettingsRow{{2, 0, 1, 0, 0},
                    "4800,e,6,1,x",
                    "serial:/dev/ttyS4?baud=4800+bits=7+parity=even+flow=soft+stop=1"}));

TEST(ComSettings, ParseTakesListItemsAndRefusesTheRest) {
    EXPECT_EQ(ParseComSettings(QStringLiteral("19200,EVEN,7,1.5,Xon/Xoff")),
              (ComSettings{19200, 'e', 7, '5', 'x'}));
    EXPECT_EQ(ParseComSettings(QStringLiteral(" 9600 , None , 8 , 2 , none ")),
              (ComSettings{9600, 'n', 8, '2', 0}));
    for (const char* bad :
         {"", "9600", "9600,n,8,1", "9601,n,8,1,p", "9600,m,8,1,p", "9600,n,9,1,p", "9600,n,8,3,p",
          "9600,n,8,1,q", "x,n,8,1,p", "9600,n,8,1,p,extra"})
        EXPECT_FALSE(ParseComSettings(QString::fromLatin1(bad))) << bad;
}

TEST(ComSettings, OnlySerialUrisTakeSettings) {
    EXPECT_TRUE(WriteComSettings(QStringLiteral("parallel:/dev/lp0"), ComSettings{}).isEmpty());
    EXPECT_TRUE(WriteComSettings(QStringLiteral("serial:"), ComSettings{}).isEmpty());
    EXPECT_TRUE(WriteComSettings(QStringLiteral("serial:/dev/ttyS4"), ComSettings{1234}).isEmpty());
    EXPECT_EQ(WriteComSettings(QStringLiteral("serial:/dev/ttyUSB0"), ComSettings{}),
              QStringLiteral("serial:/dev/ttyUSB0?baud=9600+bits=8+parity=none+flow=hard+stop=1"));
}

TEST(ComSettings, APercentInThePathStaysAsItIs) {
    for (const char* path : {"serial:/tmp/%3tty", "serial:/tmp/%1%2%6/a", "serial:/dev/100%"})
        EXPECT_EQ(WriteComSettings(QString::fromLatin1(path), ComSettings{}),
                  QString::fromLatin1(path) +
                      QStringLiteral("?baud=9600+bits=8+parity=none+flow=hard+stop=1"))
            << path;
}
