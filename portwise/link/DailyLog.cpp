/*
 * Builds a file name from the local date of a moment and appends a text to that day's file in a
 * folder, opening and closing the file on each call.
 */
#include "DailyLog.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

std::string DailyLogFileName(std::time_t when) {
    char date[128] = "";
    std::tm local{};
    // A failed conversion leaves date empty, so the name becomes ".txt".
    if (localtime_r(&when, &local) == nullptr ||
        std::strftime(date, sizeof date, "%Y-%m-%d", &local) == 0)
        date[0] = '\0';
    return std::string(date) + ".txt";
}

std::string DailyLogPath(const std::string& folder, std::time_t when) {
    const std::string name = DailyLogFileName(when);
    if (folder.empty())
        return name;
    // A folder already ending in a slash gets no second one.
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool AppendDailyLog(const std::string& text) {
    return AppendDailyLog(std::string(), text);
}

bool AppendDailyLog(const std::string& folder, const std::string& text) {
    const std::string name = DailyLogPath(folder, std::time(nullptr));
    // O_APPEND keeps concurrent writers (two program instances) from overwriting each other.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    bool ok = true;
    // Short writes resume where they stopped; an error or a zero count stops with false, leaving
    // the text partly written.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0)
        ok = false;
    return ok;
}
