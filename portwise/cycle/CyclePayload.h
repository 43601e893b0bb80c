#pragma once
// The bytes of a cycle: the payload made once per run from the send text, and the header that
// numbers each cycle of a repeat run. Pure functions.

#include "ConsoleSnapshot.h"
#include "HexCodec.h"

#include <ctime>
#include <optional>
#include <string>

// The payload of a run: the HEX text's bytes (hexSend) or the text's own bytes, then 0D 0A when
// sendNewLine is set. In HEX mode the line end is added after the conversion, so a text ending
// in a single digit keeps its meaning. Empty optional: the HEX text is invalid, nothing may be
// sent.
std::optional<Bytes> BuildCyclePayload(const ConsoleSnapshot& snapshot);

// "--->current count is: N, time is: HH:MM:SS<---\n" for the given local time.
std::string CycleHeader(int count, const std::tm& localTime);
// The same with the current local time.
std::string CycleHeaderNow(int count);

// Brackets go around a target's data in Chinese mode, never in HEX mode.
inline bool UsesChineseBrackets(const ConsoleSnapshot& s) {
    return s.chineseMode && !s.hexSend;
}
