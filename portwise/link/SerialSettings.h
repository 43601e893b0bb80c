#pragma once
// The one-line serial settings text "%d,%c,%d,%d, %d" (baud, parity, data, stop, flow) and the
// serial device naming rule. Pure functions.

#include <string>

struct SerialSettings {
    int baudRate = 0;
    char parity = '\0';
    int dataBits = 0;
    int stopBits = 0;
    int flowControl = 0; // 0 none, 1 XON/XOFF, 2 RTS/CTS
};

// Reads a settings text field by field; every output is always written (missing or
// non-numeric fields read as 0, a missing parity as '\0'). A text of four fields has no flow
// control (0).
void ParseSerialSettings(const std::string& text, int& baudRate, char& parity, int& dataBits,
                         int& stopBits, int& flowControl);
SerialSettings ParseSerialSettings(const std::string& text);

// The settings text as a direct open (the serial cycle's) takes it: parity E, O or else N; two
// stop bits when it says 2, else one; the flow field as it reads (1 XON/XOFF, 2 RTS/CTS), any
// other value none: a port is sent with the flow control its text shows.
SerialSettings DirectSerialSettings(const std::string& text);

// True when this platform's serial ports can take the settings (a known baud rate, parity
// N/O/E/M/S, 5 to 8 data bits, 1 or 2 stop bits, flow control 0 to 2).
bool SerialSettingsSupported(const SerialSettings& s);

// "9600,N,8,1, 0"
std::string FormatSerialSettings(const SerialSettings& s);

// The Windows device name of COM port n: "COM9", "\\.\COM10".
std::string WindowsComDeviceName(unsigned portNumber);

// Decimal value with leading blanks skipped, reading stopped at the first non-digit; 0 when none.
long LeadingDecimal(const std::string& text);
