#pragma once
// The real-time commands (DLE EOT, DLE ENQ, DLE DC4) as a printer's receive buffer catches
// them: in every byte that arrives, whatever the interpreter is in the middle of (another
// command's parameters, picture data, a double-byte character) and while it does not print at
// all. That is why printer manuals warn against those sequences inside picture data.

#include <array>
#include <cstddef>
#include <cstdint>

struct RealTimeCommand {
    std::array<uint8_t, 10> bytes{};
    std::size_t size = 0;
};

class RealTimeScanner {
public:
    // Looks for the end of the next real-time command in data: returns how many bytes up to and
    // with its last one (found is then filled), or size when none ends in data. A command may
    // begin in an earlier call.
    std::size_t Next(const uint8_t* data, std::size_t size, RealTimeCommand& found, bool& complete);
    // The stream ended: a command begun in it is forgotten.
    void Reset() { partial_.size = 0; }

private:
    RealTimeCommand partial_;
};

// Whether data is nothing but whole real-time commands, one after the other (a status poll).
bool OnlyRealTimeCommands(const uint8_t* data, std::size_t size);
