#pragma once
// Appends texts to a file named after the current local day ("2014-03-18.txt"), so each day's
// entries collect in a file of their own: in a folder the caller names, or the current working
// directory.

#include <ctime>
#include <string>

// True when the text was written; false when the file could not be opened or written.
// Texts are stored unchanged (the platform's newline is LF). Opened and closed per call.
bool AppendDailyLog(const std::string& text);
// The same in folder (the current working directory when folder is empty).
bool AppendDailyLog(const std::string& folder, const std::string& text);

// Where today's file lies in folder ("" for the current working directory).
std::string DailyLogPath(const std::string& folder, std::time_t when);

// The file name for a moment: "%Y-%m-%d.txt" of its local date; ".txt" if it cannot be formed.
std::string DailyLogFileName(std::time_t when);
