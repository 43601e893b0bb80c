#pragma once
// What a receipt printer says about itself, read from its answers to the real-time status
// questions (DLE EOT 1-4) and to the transmitted paper status (GS r 1), and the printer state
// reasons cupsd shows for it.
//
// The answers carry fixed bits so a host can tell them apart: a real-time status byte is
// 0xx1xx10, a transmitted status byte 0xx0xxxx. Anything else (a stray byte, an Automatic
// Status Back header, XON/XOFF) is no answer to these questions.

#include "FilterTexts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace printer_status {

// DLE EOT n: 1 printer, 2 offline cause, 3 errors, 4 paper roll sensor.
constexpr int kPrinter = 1, kOfflineCause = 2, kErrors = 3, kRollSensor = 4;

inline bool IsRealTimeStatus(uint8_t b) {
    return (b & 0x93) == 0x12;
}
inline bool IsTransmittedStatus(uint8_t b) {
    return (b & 0x90) == 0x00;
}

} // namespace printer_status

class PrinterCondition {
public:
    // Takes the answer to DLE EOT n (one of the four above); false when the byte is no such
    // answer (then nothing changes).
    bool Take(int n, uint8_t answer);
    // Takes the answer to GS r 1, which comes once the printer printed all before it: it is
    // online, and its paper sensors are as the answer says.
    void TakePaperStatus(uint8_t answer);

    bool Known() const { return known_; }
    bool Offline() const { return offline_ || paperEnd_ || coverOpen_ || error_; }
    bool PaperEnd() const { return paperEnd_; }
    bool CoverOpen() const { return coverOpen_; }

    // The printer-state-reasons this condition shows (the ones in ManagedReasons()).
    std::vector<std::string> Reasons() const;
    // The INFO text for the most pressing problem into text; false when there is none.
    bool Problem(FilterText& text) const;

    // Every reason the filters set and clear.
    static const std::vector<std::string>& ManagedReasons();

private:
    bool known_ = false;
    bool offline_ = false;   // DLE EOT 1 bit 3
    bool coverOpen_ = false; // DLE EOT 2 bit 2
    bool paperEnd_ = false;  // DLE EOT 2 bit 5 or DLE EOT 4 bits 5-6
    bool paperLow_ = false;  // DLE EOT 4 bits 2-3
    bool error_ = false;     // DLE EOT 2 bit 6, DLE EOT 3 bits 3, 5, 6
};
