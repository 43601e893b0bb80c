// What the console makes of a printer's real-time status answers.

#include "StatusQueries.h"

#include <gtest/gtest.h>

#include <string>

namespace {
void Send(StatusQueries& q, const std::string& bytes) {
    q.Sent(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
} // namespace

TEST(PrinterStatus, EachQueryKindReadsItsOwnBits) {
    struct Case {
        int n;
        uint8_t byte;
        const char* meaning;
    } cases[] = {
        {1, 0x12, "Printer status (DLE EOT 1, 12h): on-line; drawer pin 3 low"},
        {1, 0x1E, "Printer status (DLE EOT 1, 1Eh): off-line; drawer pin 3 high"},
        {1, 0x7A,
         "Printer status (DLE EOT 1, 7Ah): off-line; drawer pin 3 low; waiting for on-line "
         "recovery; feed button pressed"},
        {2, 0x12, "Printer status (DLE EOT 2, 12h): cover closed"},
        {2, 0x16, "Printer status (DLE EOT 2, 16h): cover open"},
        {2, 0x72,
         "Printer status (DLE EOT 2, 72h): cover closed; printing stopped by paper end; an error "
         "occurred"},
        {2, 0x1A, "Printer status (DLE EOT 2, 1Ah): cover closed; paper fed by the feed button"},
        {3, 0x12, "Printer status (DLE EOT 3, 12h): no error"},
        {3, 0x7A,
         "Printer status (DLE EOT 3, 7Ah): autocutter error; unrecoverable error; automatically "
         "recoverable error"},
        {3, 0x16, "Printer status (DLE EOT 3, 16h): no error"}, // bit 2 differs between makers
        {4, 0x12, "Printer status (DLE EOT 4, 12h): paper adequate; paper present"},
        {4, 0x1E, "Printer status (DLE EOT 4, 1Eh): paper near end; paper present"},
        {4, 0x7E, "Printer status (DLE EOT 4, 7Eh): paper near end; paper end"},
        {4, 0x32, "Printer status (DLE EOT 4, 32h): paper adequate; paper end"}, // one bit only
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsStatusByte(c.byte)) << c.meaning;
        EXPECT_EQ(DescribeStatusByte(c.n, c.byte).toStdString(), c.meaning);
    }
    for (uint8_t notStatus : {0x00, 0x10, 0x04, 0x01, 0x50, 0x13, 0x92, 0x33})
        EXPECT_FALSE(IsStatusByte(notStatus)) << int(notStatus);
}

TEST(PrinterStatus, AnswersMeetTheirQueriesInOrder) {
    StatusQueries q;
    // An answer nobody asked for means nothing.
    EXPECT_FALSE(q.Received(0x12));
    EXPECT_TRUE(q.Meaning().isEmpty());

    // Two queries in one send, a third split over two sends, between text and other commands.
    Send(q, std::string("AB\x10\x04\x04\x1D\x72\x01\x10\x04\x02", 11));
    Send(q, std::string("\x10", 1));
    Send(q, std::string("\x04\x01", 2));
    // The echo of the commands and the GS r answer are no status bytes.
    for (uint8_t b : {0x10, 0x04, 0x04, 0x00, 0x50})
        EXPECT_FALSE(q.Received(b));
    ASSERT_TRUE(q.Received(0x7E));
    EXPECT_TRUE(q.Meaning().contains("DLE EOT 4, 7Eh"));
    ASSERT_TRUE(q.Received(0x16));
    EXPECT_TRUE(q.Meaning().contains("cover open"));
    ASSERT_TRUE(q.Received(0x1A));
    EXPECT_TRUE(q.Meaning().contains("DLE EOT 1, 1Ah): off-line"));
    EXPECT_FALSE(q.Received(0x12)); // every query answered
    EXPECT_TRUE(q.Meaning().contains("DLE EOT 1, 1Ah"));

    // DLE EOT 0 and 5 ask nothing; a stray DLE before DLE EOT 3 does not hide the query.
    Send(q, std::string("\x10\x04\x00\x10\x04\x05\x10\x10\x04\x03", 10));
    ASSERT_TRUE(q.Received(0x12));
    EXPECT_TRUE(q.Meaning().contains("DLE EOT 3"));
    EXPECT_FALSE(q.Received(0x12));

    // A printer that never answers: only the newest queries stay open.
    for (int i = 0; i < 40; ++i)
        Send(q, std::string("\x10\x04\x01", 3));
    int answered = 0;
    while (q.Received(0x12))
        ++answered;
    EXPECT_EQ(answered, 16);

    // Another port: nothing open, nothing shown.
    Send(q, std::string("\x10\x04\x04\x10", 4));
    q.Reset();
    EXPECT_TRUE(q.Meaning().isEmpty());
    EXPECT_FALSE(q.Received(0x12));
    Send(q, std::string("\x04\x01", 2)); // the DLE before the reset is forgotten
    EXPECT_FALSE(q.Received(0x12));
}
