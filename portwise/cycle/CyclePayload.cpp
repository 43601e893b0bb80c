/*
 * Builds the bytes a cycle run sends: the payload from the snapshot's send text, and a numbered,
 * time-stamped header for each cycle.
 */
#include "CyclePayload.h"

#include <cstdio>

std::optional<Bytes> BuildCyclePayload(const ConsoleSnapshot& snapshot) {
    Bytes out;
    if (snapshot.hexSend) {
        if (!HexTextToBytes(snapshot.sendText, out))
            return std::nullopt;
    } else {
        out.assign(snapshot.sendText.begin(), snapshot.sendText.end());
    }
    if (snapshot.sendNewLine) {
        out.push_back(0x0D);
        out.push_back(0x0A);
    }
    return out;
}

std::string CycleHeader(int count, const std::tm& localTime) {
    char time[16] = "";
    // For example, count 3 at 09:05:07 gives "--->current count is: 3, time is: 09:05:07<---\n"; a
    // failed strftime leaves the time blank.
    if (std::strftime(time, sizeof time, "%H:%M:%S", &localTime) == 0)
        time[0] = '\0';
    char line[96];
    std::snprintf(line, sizeof line, "--->current count is: %d, time is: %s<---\n", count, time);
    return line;
}

std::string CycleHeaderNow(int count) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CycleHeader(count, local);
}
