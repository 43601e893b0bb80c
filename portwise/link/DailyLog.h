#pragma once
// Appends texts to a file named after the current local day ("2014-03-18.txt") in the current
// working directory, so each day's entries collect in a file of their own.

#include <ctime>
#include <string>

// True when the text was written; false when the file could not be opened or written.
// Texts are stored unchanged (the platform's newline is LF). Opened and closed per call.
bool AppendDailyLog(const std::string& text);

// The file name for a moment: "%Y-%m-%d.txt" of its local date; ".txt" if it cannot be formed.
std::string DailyLogFileName(std::time_t when);
