/*
 * Checks QueueName, which turns a printer's display name into a queue name, LegacyQueueName, the
 * older rule still used to find earlier copies, and QueueNameFits, the length bound. The table
 * drives QueueName with UTF-8 input, and the other tests pin that it is stable, how the older rule
 * differs, and how the bound is counted.
 */
#include "QueueName.h"

#include <gtest/gtest.h>

struct QueueNameRow {
    const char* printerName;
    const char* queueName;
};

class QueueNameTable : public ::testing::TestWithParam<QueueNameRow> {};

// Names a user types in shell commands: nothing a shell reads specially, and nothing CUPS refuses.
TEST_P(QueueNameTable, ReplacesWhatCupsRefusesAndWhatAShellReads) {
    EXPECT_EQ(QueueName(QString::fromUtf8(GetParam().printerName)),
              QString::fromUtf8(GetParam().queueName));
}

// From the rows: a run of replaced characters becomes one "_" ("a (b) & c" gives "a_b_c"), and
// replaced characters at the end are dropped ("(Copy 1)" ends at "1"). A name made only of such
// characters leaves a single "_". A leading "-" becomes "_", while inner hyphens, dots,
// underscores and Chinese letters stay. An empty name stays empty.
INSTANTIATE_TEST_SUITE_P(
    Names, QueueNameTable,
    ::testing::Values(QueueNameRow{"80mm Series Printer", "80mm_Series_Printer"},
                      QueueNameRow{"80mm Series Printer (Copy 1)", "80mm_Series_Printer_Copy_1"},
                      QueueNameRow{"a/b#c'd\"e", "a_b_c_d_e"},
                      QueueNameRow{"back\\slash?at@host", "back_slash_at_host"},
                      QueueNameRow{"tab\there\nline", "tab_here_line"},
                      QueueNameRow{"del\x7f", "del"},
                      QueueNameRow{"a (b) & c; $d|e*f`g`", "a_b_c_d_e_f_g"},
                      QueueNameRow{"-n 2", "_n_2"}, QueueNameRow{"()", "_"},
                      QueueNameRow{"收据 打印机", "收据_打印机"},
                      QueueNameRow{"Plain-Name_1.2", "Plain-Name_1.2"}, QueueNameRow{"", ""}));

// Feeding a queue name back in must not change it, so a name already stored can be passed through
// again.
TEST(QueueName, IsStableWhenAppliedTwice) {
    const QString once = QueueName(QStringLiteral("80mm Series Printer (Copy 1)"));
    EXPECT_EQ(QueueName(once), once);
}

// Earlier versions kept what CUPS takes; their copies are still found by that name.
TEST(QueueName, TheEarlierRuleKeptParentheses) {
    EXPECT_EQ(LegacyQueueName(QStringLiteral("80mm Series Printer (Copy 1)")),
              QStringLiteral("80mm_Series_Printer_(Copy_1)"));
    EXPECT_EQ(LegacyQueueName(QStringLiteral("80mm Series Printer")),
              QueueName(QStringLiteral("80mm Series Printer")));
}

// The bound counts UTF-8 bytes and runs from 1 to 127, so the empty name does not fit either.
TEST(QueueName, FitsUpTo127Bytes) {
    EXPECT_TRUE(QueueNameFits(QString(127, u'a')));
    EXPECT_FALSE(QueueNameFits(QString(128, u'a')));
    // Bytes count, not characters: 43 three-byte characters are 129 bytes.
    EXPECT_FALSE(QueueNameFits(QString(43, QChar(0x6253))));
    EXPECT_FALSE(QueueNameFits(QString()));
}
