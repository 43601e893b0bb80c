#pragma once
// What a cycle run needs from the console, copied by the window thread when it starts a run, so
// the run's worker never reads a widget or a list the window may rebuild meanwhile.

#include <string>
#include <vector>

// A ticked serial row: the port's name as the row shows it (the device path) and the serial
// settings text the row holds. Rows and names stay together: the window fills this from the
// row itself, never by a position in a port list that a device change may have altered.
struct CyclePort {
    std::string name;
    std::string settings;
    bool operator==(const CyclePort&) const = default;
};

struct ConsoleSnapshot {
    std::vector<CyclePort> ports;       // serial page: ticked rows, top to bottom
    std::vector<std::string> addresses; // network page: ticked slots' dotted addresses, in order
    int netPort = 9100;                 // the console's network port number
    std::string sendText;               // the send text, already in the printer's code page
    std::string unencodable;  // the first typed character the code page lacks (UTF-8), if any
    bool hexSend = false;     // sendText is HEX text
    bool sendNewLine = false; // a line end follows the data (0D 0A)
    bool chineseMode = false; // brackets 1C 26 ... 1C 2E around each target's data
    int intervalMs = 1000;    // pause after each cycle of a repeat run
    std::string logFolder;    // where the daily log goes ("" = current directory)
    bool identify = false;    // ask each target's identity first and status last
    long cycleLimit = 0;      // a repeat run ends after this many cycles (0: never)
};
