/*
 * Tests the HEX text parser, the HEX display form, the way send options shape outgoing bytes, and
 * the code page encoder with its streaming decoder. Each byte result is compared through the HEX
 * display form, so a mismatch prints as readable pairs.
 */
#include "AnsiCodec.h"
#include "HexCodec.h"
#include "SendData.h"

#include <gtest/gtest.h>

namespace {
// Shows a byte vector as HexDisplay does for a string: each byte as two uppercase digits and a
// space, so {0x1B, 0x40} gives "1B 40 ".
std::string Hex(const Bytes& b) {
    return HexDisplay(std::string(b.begin(), b.end()));
}
} // namespace

TEST(HexText, ReadsPairsLoneDigitsAndSeparators) {
    struct Case {
        std::string text;
        bool valid;
        std::string bytes; // HEX display form
    } cases[] = {
        {"1B 40", true, "1B 40 "},
        {"1b40", true, "1B 40 "},
        {"1B  40\r\n", true, "1B 40 "},
        {"A B", true, "0A 0B "},
        {"ABC", true, "AB 0C "},
        {"1B 4", true, "1B 04 "},
        {"1\r\n", false, ""}, // the lone digit pairs with CR
        {"1 \r\n", true, "01 "},
        {"0x1B", false, ""},
        {"1B,40", false, ""},
        {"1B\t40", false, ""},
        {"1G", false, ""},
        {"1B \xB0", false, ""},
        {"", true, ""},
        {" \r\n \n", true, ""},
    };
    // The output is compared only for valid text; after a rejection its contents are not checked.
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_EQ(HexTextToBytes(c.text, out), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(Hex(out), c.bytes) << c.text;
        }
    }
    // The raw form reports -1 and never writes past length + 1 bytes.
    uint8_t buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(HexTextToBytes("1B 4G", 5, buf), -1);
    // Three digits read left to right give AB, then the lone C as 0C, so the count is 2.
    EXPECT_EQ(HexTextToBytes("ABC", 3, buf), 2);
    EXPECT_EQ(buf[3], 0xEE);
}

TEST(HexText, DisplayFormsDoNotDependOnSignedness) {
    // 0x80 and 0xFF are negative chars where char is signed, yet they still show as 80 and FF.
    EXPECT_EQ(HexDisplay(std::string("\x00\x7F\x80\xFF\x0A", 5)), "00 7F 80 FF 0A ");
    EXPECT_EQ(CharDisplayForm(0x41), "A");
}

TEST(SendData, NewLineAndChineseBracketsFollowTheConsoleBoxes) {
    struct Case {
        const char* text;
        SendOptions o;
        std::string expected;
    };
    SendOptions ascii;
    ascii.sendNewLine = true;
    ascii.chineseMode = true;
    SendOptions hexNewLine;
    hexNewLine.hex = hexNewLine.hexSendTicked = hexNewLine.sendNewLine = true;
    SendOptions hexCommandAsciiBox; // a HEX command while HEX Send is clear: CR LF is skipped
    hexCommandAsciiBox.hex = true;
    hexCommandAsciiBox.sendNewLine = true;
    SendOptions raw;
    raw.raw = raw.sendNewLine = raw.chineseMode = true;
    SendOptions hexChinese; // a HEX send never gets the brackets
    hexChinese.hex = hexChinese.hexSendTicked = hexChinese.chineseMode = true;
    // For ASCII, CR LF goes inside the Chinese brackets, right after the text; the raw case sends
    // its text unchanged despite new line and Chinese mode.
    const Case cases[] = {
        {"AB", ascii, "1C 26 41 42 0D 0A 1C 2E "},
        {"1D 56 42 00", hexNewLine, "1D 56 42 00 0D 0A "},
        {"1D 56 42 00", hexCommandAsciiBox, "1D 56 42 00 "},
        {"Print test OK!\r\n", raw, HexDisplay("Print test OK!\r\n")},
        {"1B 40", hexChinese, "1B 40 "},
    };
    for (const auto& c : cases) {
        Bytes out;
        ASSERT_EQ(BuildSendData(c.text, c.o, out), SendDataResult::Ok) << c.text;
        EXPECT_EQ(Hex(out), c.expected) << c.text;
    }
    // The buffer starts non-empty, so only the InvalidHex result is checked here, not what is left
    // in it.
    Bytes out = {1, 2};
    EXPECT_EQ(BuildSendData("1G", hexNewLine, out), SendDataResult::InvalidHex);
}

TEST(AnsiCodePage, EncodesForTheLocaleAndDecodesSplitCharacters) {
    // An unlisted locale, "C" included, falls back to CP1252.
    EXPECT_EQ(AnsiCodePageForLocale("zh_CN.UTF-8"), "CP936");
    EXPECT_EQ(AnsiCodePageForLocale("zh_TW.UTF-8"), "BIG5");
    EXPECT_EQ(AnsiCodePageForLocale("ru_RU.UTF-8"), "CP1251");
    EXPECT_EQ(AnsiCodePageForLocale("en_US.UTF-8"), "CP1252");
    EXPECT_EQ(AnsiCodePageForLocale("C"), "CP1252");

    EXPECT_EQ(HexDisplay(EncodeToAnsi("A\xE4\xB8\xAD", "CP936")), "41 D6 D0 "); // "A中"
    EXPECT_EQ(EncodeToAnsi("\xE4\xB8\xAD!", "CP1252"), "?!");                   // not in the page

    // The decoder keeps a lead byte between Feed calls and returns nothing until the trail byte
    // completes the character.
    AnsiDecoder d("CP936");
    EXPECT_EQ(d.Feed(0xD6), "");             // lead byte: nothing to show yet
    EXPECT_EQ(d.Feed(0xD0), "\xE4\xB8\xAD"); // both halves: the character
    EXPECT_EQ(d.Feed('x'), "x");
}
