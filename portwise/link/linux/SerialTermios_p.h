#pragma once
// Serial line settings to termios, as pure functions so they can be checked without a device.

#include <termios.h>

struct SerialLineConfig {
    int baudRate = 9600;
    char parity = 'N'; // N/O/E/M/S, either case
    int dataBits = 8;  // 5..8
    int stopBits = 1;  // 1 or 2
    bool rtsCts = false;
    bool xonXoff = false;
};

// speed_t for a baud rate; false when the rate has no termios form.
bool BaudToSpeed(int baudRate, speed_t& speed);

// Applies the line settings to t (raw binary mode, receiver on, carrier ignored). False, with t
// unchanged, when a value has no termios form.
bool ApplySerialLineConfig(termios& t, const SerialLineConfig& c);
