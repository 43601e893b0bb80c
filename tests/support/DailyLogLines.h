#pragma once
// The daily log as older readers see it: one line per failure. Each line now begins with the
// time it was written (HH:MM:SS and a blank); this takes that head away, and makes a line
// without one stand out.

#include <regex>
#include <sstream>
#include <string>

inline std::string WithoutLogTimes(const std::string& log) {
    static const std::regex timed("^\\d\\d:\\d\\d:\\d\\d (.*)$");
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        out += (std::regex_match(line, m, timed) ? m[1].str() : "NO TIME: " + line) + "\n";
    }
    return out;
}
