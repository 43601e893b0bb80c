#pragma once
// What the printer reports about itself: the real-time status bytes (DLE EOT), the transmitted
// status (GS r, ESC v, ESC u), its identity (GS I) and the process ID response (GS ( H). Pure
// functions of the sensor state and the command.

#include <cstddef>
#include <cstdint>
#include <string>

struct PrinterStatus {
    bool paperEnd = false;     // the roll is empty (the near-end sensor then also reports)
    bool coverOpen = false;    // the cover is open
    bool paperNearEnd = false; // the roll is nearly used up: it still prints

    bool NearEnd() const { return paperEnd || paperNearEnd; }

    bool Offline() const { return paperEnd || coverOpen; }
};

// Paper in, cover closed.
inline const PrinterStatus kReadyPrinter{};

struct PrinterIdentity {
    uint8_t modelId = 0x50;   // GS I 1
    uint8_t typeId = 0x03;    // GS I 2: double-byte characters, autocutter
    uint8_t versionId = 0x57; // GS I 3
    std::string firmware;     // GS I 65
    std::string maker;        // GS I 66
    std::string model;        // GS I 67
    std::string serial;       // GS I 68
};

// The identity of the virtual printer for the paper width (80 or 58 mm).
PrinterIdentity IdentityForPaper(int paperMm);

// DLE EOT n: n 1 printer, 2 offline cause, 3 error, 4 paper roll sensor. Other n: no answer
// (returns false).
bool RealTimeStatus(int n, const PrinterStatus& status, uint8_t& reply);

// GS r n: n 1 or 49 paper sensors, 2 or 50 drawer connector. Other n: no answer.
bool TransmitStatus(int n, const PrinterStatus& status, uint8_t& reply);

// GS a n: bit 0 drawer, 1 online/offline, 2 errors, 3 paper roll sensor.
constexpr int kAutoStatusSensors = 0x0F;
// Automatic Status Back: the 4-byte status block.
std::string AutoStatusBlock(const PrinterStatus& status);
// What of the status the sensors in n report: a block is due when this changes.
int AutoStatusWatched(const PrinterStatus& status, int n);

// GS I n: 1-3 (or 49-51) one byte; 65-68 a block "_" text NUL. Other n: empty (no answer).
std::string IdentityReply(int n, const PrinterIdentity& identity);

// GS ( H, given its data after pL pH (fn m d1 d2 d3 d4): for function 48 (m 48, each d from
// 0x20 to 0x7E) the process ID response "37 22 d1 d2 d3 d4 00"; empty for anything else.
std::string ProcessIdResponse(const uint8_t* data, std::size_t size);
