/*
 * Checks the header line that numbers each cycle, and that hex send text made of anything but hex
 * pairs yields no payload, while blank text with a new line still yields CR LF.
 */
#include "CyclePayload.h"

#include <gtest/gtest.h>

TEST(CyclePayload, HeaderNumbersTheCycleAndGivesTheTimeOfDay) {
    std::tm t{};
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    // The time fields are padded to two digits, and the count is printed whole, as 1000 shows.
    EXPECT_EQ(CycleHeader(2, t), "--->current count is: 2, time is: 14:05:09<---\n");
    EXPECT_EQ(CycleHeader(1000, t), "--->current count is: 1000, time is: 14:05:09<---\n");
}

TEST(CyclePayload, InvalidHexTextGivesNoPayload) {
    ConsoleSnapshot s;
    s.hexSend = true;
    s.sendNewLine = true;
    for (const char* text : {"1B 4G", "0x1B", "1,\r\n"}) {
        s.sendText = text;
        EXPECT_FALSE(BuildCyclePayload(s).has_value()) << text;
    }
    s.sendText = "  \r\n";
    EXPECT_EQ(BuildCyclePayload(s), (Bytes{0x0D, 0x0A}));
}
