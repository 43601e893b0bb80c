/*
 * Translates between baud rates and termios speed codes through one table, then uses it to check
 * whether the host's end matches the printer's WireLine and to word either side for messages.
 * WireSpeed goes from a baud number to a code and BaudOf from a code back. SameLine and Describe
 * read only the host's output speed and its CSTOPB flag, the two settings compared.
 */
#include "WireLine.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<long, speed_t>, 14> kSpeeds = {{{1200, B1200},
                                                               {2400, B2400},
                                                               {4800, B4800},
                                                               {9600, B9600},
                                                               {19200, B19200},
                                                               {38400, B38400},
                                                               {57600, B57600},
                                                               {115200, B115200},
                                                               {230400, B230400},
                                                               {460800, B460800},
                                                               {500000, B500000},
                                                               {576000, B576000},
                                                               {921600, B921600},
                                                               {1000000, B1000000}}};

// Reverse lookup that returns 0 for a speed outside the table (B300, say), which Describe then
// prints as "?".
long BaudOf(speed_t speed) {
    for (const auto& [baud, s] : kSpeeds)
        if (s == speed)
            return baud;
    return 0;
}

} // namespace

std::optional<speed_t> WireSpeed(long baud) {
    for (const auto& [b, s] : kSpeeds)
        if (b == baud)
            return s;
    return std::nullopt;
}

// Only cfgetospeed is read, so the host's input speed plays no part. CSTOPB set counts as two stop
// bits and clear as one.
bool SameLine(const termios& host, const WireLine& printer) {
    return BaudOf(cfgetospeed(&host)) == printer.baud &&
           ((host.c_cflag & CSTOPB) ? 2 : 1) == printer.stopBits;
}

namespace {
std::string Describe(long baud, int stopBits) {
    return (baud ? std::to_string(baud) : std::string("?")) + " baud, " + std::to_string(stopBits) +
           (stopBits == 1 ? " stop bit" : " stop bits");
}
} // namespace

std::string Describe(const WireLine& line) {
    return Describe(line.baud, line.stopBits);
}

std::string Describe(const termios& host) {
    return Describe(BaudOf(cfgetospeed(&host)), (host.c_cflag & CSTOPB) ? 2 : 1);
}
