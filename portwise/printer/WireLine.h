#pragma once
// The printer's own serial line settings, as a printer on a wire has them (set on the printer,
// not by the host): on its pty it compares them with what the host set on its end. Bytes sent
// at other settings reach a real printer as garbage, and it answers nothing that makes sense:
// so does this printer. Speed and stop bits only: Linux' pty keeps no parity and no character
// size (it sets 8 bits without parity whatever the host asks), so those cannot be compared.
// Pure: no I/O.

#include <optional>
#include <string>
#include <termios.h>

struct WireLine {
    long baud = 9600;
    int stopBits = 1; // 1 or 2
};

// The termios speed of a baud rate it can be set to; nullopt for others.
std::optional<speed_t> WireSpeed(long baud);

// Whether the host's end is set as the printer's line.
bool SameLine(const termios& host, const WireLine& printer);

// "9600 baud, 1 stop bit": for the printer's messages.
std::string Describe(const WireLine& line);
std::string Describe(const termios& host);

// What the printer receives of a byte sent at other settings: a character from the upper half
// of the code page, never a command (so a wrong line prints garbage and acts on nothing).
inline unsigned char Garbled(unsigned char byte) {
    constexpr unsigned char kHighHalf = 0x80, kScramble = 0x5a;
    return static_cast<unsigned char>(kHighHalf | (byte ^ kScramble));
}
