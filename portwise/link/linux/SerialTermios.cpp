/*
 * Turns a serial line's settings into termios flags without touching a device. BaudToSpeed finds
 * exact rates in a fixed table. ApplySerialLineConfig checks rate, data bits, parity and stop bits
 * before changing anything, then builds raw mode on a copy. SerialSettingsSupported runs the same
 * conversion on a zeroed scratch termios to validate settings. A rate missing from the table, such
 * as 14400, makes the whole configuration unsupported.
 */
#include "SerialTermios_p.h"

#include "SerialSettings.h"

namespace {
struct BaudEntry {
    int rate;
    speed_t speed;
};
// Exact matches only: 9600 finds B9600, while 9601 finds nothing and the caller gets false.
constexpr BaudEntry kBauds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};
} // namespace

bool BaudToSpeed(int baudRate, speed_t& speed) {
    for (const auto& e : kBauds) {
        if (e.rate == baudRate) {
            speed = e.speed;
            return true;
        }
    }
    return false;
}

bool ApplySerialLineConfig(termios& t, const SerialLineConfig& c) {
    speed_t speed{};
    if (!BaudToSpeed(c.baudRate, speed))
        return false;
    tcflag_t size = 0;
    switch (c.dataBits) {
    case 5:
        size = CS5;
        break;
    case 6:
        size = CS6;
        break;
    case 7:
        size = CS7;
        break;
    case 8:
        size = CS8;
        break;
    default:
        return false;
    }
    tcflag_t parity = 0;
    switch (c.parity) {
    case 'N':
    case 'n':
        parity = 0;
        break;
    case 'O':
    case 'o':
        parity = PARENB | PARODD;
        break;
    case 'E':
    case 'e':
        parity = PARENB;
        break;
    case 'M':
    case 'm':
        parity = PARENB | PARODD | CMSPAR;
        break;
    case 'S':
    case 's':
        parity = PARENB | CMSPAR;
        break;
    default:
        return false;
    }
    if (c.stopBits != 1 && c.stopBits != 2)
        return false;

    // Every check has passed by here, so t is left as it was whenever false is returned earlier.
    termios n = t;
    cfmakeraw(&n); // binary: no echo, no line editing, no translation of CR/LF
    // Clears the size, parity, stop and hardware-flow bits so only the requested ones are set
    // below, whatever the old termios held.
    n.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    n.c_cflag |= CREAD | size | parity;
    if (c.stopBits == 2)
        n.c_cflag |= CSTOPB;
    if (c.rtsCts)
        n.c_cflag |= CRTSCTS;
    // Printers rarely drive the carrier line; it must never gate reads and writes.
    n.c_cflag |= CLOCAL;
    n.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    if (parity)
        n.c_iflag |= INPCK;
    if (c.xonXoff) {
        n.c_iflag |= IXON | IXOFF;
        n.c_cc[VSTART] = 0x11;
        n.c_cc[VSTOP] = 0x13;
    }
    // A read waits for at least one byte and returns it at once, with no inter-byte timer.
    n.c_cc[VMIN] = 1;
    n.c_cc[VTIME] = 0;
    cfsetispeed(&n, speed);
    cfsetospeed(&n, speed);
    t = n;
    return true;
}

bool SerialSettingsSupported(const SerialSettings& s) {
    SerialLineConfig c;
    c.baudRate = s.baudRate;
    c.parity = s.parity;
    c.dataBits = s.dataBits;
    c.stopBits = s.stopBits;
    termios t{};
    // The flow-control value is only range-checked here (0 to 2); this conversion does not use it
    // otherwise.
    return s.flowControl >= 0 && s.flowControl <= 2 && ApplySerialLineConfig(t, c);
}
