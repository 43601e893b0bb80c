/*
 * Checks that FormatIpAddress turns four text fields into a dotted address: blank or space-only
 * fields become 0, leading zeros drop, and 300 is capped at 255.
 */
#include "IpAddress.h"

#include <gtest/gtest.h>

TEST(IpAddress, FormatsFourFieldsWithBlanksAsZero) {
    struct Row {
        std::array<std::string, 4> fields;
        std::string text;
    };
    const Row rows[] = {
        {{"12", "1", "2", "3"}, "12.1.2.3"},     {{"", "", "", ""}, "0.0.0.0"},
        {{"127", " ", "", "5"}, "127.0.0.5"},    {{"255", "255", "255", "255"}, "255.255.255.255"},
        {{"007", "0", "10", "99"}, "7.0.10.99"}, {{"300", "1", "1", "1"}, "255.1.1.1"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormatIpAddress(row.fields), row.text) << row.text;
}
