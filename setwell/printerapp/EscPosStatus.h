#pragma once
// The receipt printer's real-time status (DLE EOT 1, 2 and 4): what the application asks
// before and during each job and while idle, and what the answers mean for IPP.

#include <cstdint>
#include <string>

// The bytes that ask: printer status, offline cause, roll paper sensor.
std::string StatusQuery();
constexpr int kStatusAnswerBytes = 3;

struct EscPosStatus {
    bool answered = false; // all three answers came
    bool offline = false;  // the printer says it is offline (cover, paper end, error)
    bool coverOpen = false;
    bool paperEnd = false;
    bool paperLow = false;
    bool error = false; // offline for another reason

    // It takes data and prints it now.
    bool Ready() const { return answered && !offline && !coverOpen && !paperEnd; }
};

// Whether a byte has the form of a DLE EOT answer (bits 1 and 4 set, bits 0 and 7 clear):
// anything else the printer sends (Automatic Status Back, an echo) is not one.
bool IsStatusByte(uint8_t b);

// Reads the answers to StatusQuery() from what came back; the last kStatusAnswerBytes status
// bytes count, in the order asked.
EscPosStatus ParseStatus(const std::string& answers);
