/*
 * Tests the text form of serial settings, which is parsed into baud, parity, data bits, stop bits
 * and flow and formatted back. It also tests Windows COM device names and how a line config is
 * mapped onto termios flags, including the configs that termios refuses.
 */
#include "SerialSettings.h"
#include "SerialTermios_p.h"

#include <gtest/gtest.h>

TEST(SerialSettingsText, ParsesEveryFieldAsTheConsoleWritesIt) {
    struct Case {
        const char* text;
        int baud;
        char parity;
        int data, stop, flow;
    } cases[] = {
        {"9600,N,8,1, 0", 9600, 'N', 8, 1, 0},
        {"115200,E,7,2, 2", 115200, 'E', 7, 2, 2},
        // Four fields (the serial cycle page's default): one stop bit and no flow control, so
        // a row never switches XON/XOFF on behind the user's back.
        {"9600,N,8,1", 9600, 'N', 8, 1, 0},
        {"19200,E,7,2", 19200, 'E', 7, 2, 0},
        {"", 0, '\0', 0, 0, 0},
        {"abc,,x,", 0, '\0', 0, 0, 0},
        {" 4800,O, 8 ,2,1", 4800, 'O', 8, 2, 1},
    };
    // Each output starts at a sentinel, so the rows show what a parse writes: missing or
    // unreadable fields become 0 or '\0', and blanks around fields are ignored.
    for (const auto& c : cases) {
        int baud = -1, data = -1, stop = -1, flow = -1;
        char parity = '?';
        ParseSerialSettings(c.text, baud, parity, data, stop, flow);
        EXPECT_EQ(baud, c.baud) << c.text;
        EXPECT_EQ(parity, c.parity) << c.text;
        EXPECT_EQ(data, c.data) << c.text;
        EXPECT_EQ(stop, c.stop) << c.text;
        EXPECT_EQ(flow, c.flow) << c.text;
    }
    // Parsing the console's text and formatting it again gives the same text back.
    EXPECT_EQ(FormatSerialSettings(ParseSerialSettings("9600,N,8,1, 0")), "9600,N,8,1, 0");
}

TEST(SerialSettingsText, WindowsDeviceNamesSwitchFormAtTen) {
    EXPECT_EQ(WindowsComDeviceName(9), "COM9");
    EXPECT_EQ(WindowsComDeviceName(10), "\\\\.\\COM10");
}

TEST(SerialTermios, MapsLineSettingsAndRefusesWhatTermiosCannotExpress) {
    termios base{};
    SerialLineConfig c;
    c.baudRate = 9600;
    c.parity = 'E';
    c.dataBits = 7;
    c.stopBits = 2;
    c.rtsCts = true;
    c.xonXoff = true;
    termios t = base;
    ASSERT_TRUE(ApplySerialLineConfig(t, c));
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
    EXPECT_TRUE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & PARODD);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_TRUE((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF));
    // With XON/XOFF on, the start and stop characters are set to the XON and XOFF control codes.
    EXPECT_EQ(t.c_cc[VSTART], 0x11);
    EXPECT_EQ(t.c_cc[VSTOP], 0x13);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO)); // binary, no line editing

    c = SerialLineConfig{};
    // Lowercase 'm' is accepted as mark parity, which sets PARENB, PARODD and CMSPAR together;
    // defaults set no two stop bits and no flow control.
    c.parity = 'm';
    t = base;
    ASSERT_TRUE(ApplySerialLineConfig(t, c));
    EXPECT_TRUE((t.c_cflag & (PARENB | PARODD | CMSPAR)) == (PARENB | PARODD | CMSPAR));
    EXPECT_FALSE(t.c_cflag & (CSTOPB | CRTSCTS));
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));

    struct Bad {
        int baud;
        char parity;
        int data, stop;
    } bad[] = {{12345, 'N', 8, 1}, {9600, 'X', 8, 1}, {9600, 'N', 9, 1},
               {9600, 'N', 4, 1},  {9600, 'N', 8, 0}, {9600, 'N', 8, 3}};
    for (const auto& b : bad) {
        c = SerialLineConfig{};
        c.baudRate = b.baud;
        c.parity = b.parity;
        c.dataBits = b.data;
        c.stopBits = b.stop;
        t = base;
        EXPECT_FALSE(ApplySerialLineConfig(t, c)) << b.baud << b.parity << b.data << b.stop;
    }
}
