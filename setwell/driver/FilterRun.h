#pragma once
// The contract of a CUPS filter, shared by both drivers: the arguments (job, user, title,
// copies, options, and the file or standard input), the PPD and options from them, SIGTERM
// when the job is cancelled, and the ERROR:/INFO:/DEBUG:/PAGE: lines on standard error that
// cupsd shows and logs.

#include "DriverSettings.h"

#include <optional>
#include <string>

class StatusChannel;

struct FilterRun {
    FilterRun() = default;
    FilterRun(FilterRun&& other) noexcept;
    FilterRun& operator=(FilterRun&&) = delete;
    ~FilterRun(); // closes the input it opened

    std::string job, user, title, options;
    int copies = 1;
    int input = 0; // the file named by the last argument, else standard input
    DriverSettings settings;
};

// Checks the arguments, reads the PPD ($PPD) and the options, opens the input, and arranges
// for SIGTERM to only set the cancel flag. nullopt after an ERROR line.
std::optional<FilterRun> StartFilter(const char* program, int argc, char** argv);

// Set once SIGTERM arrived: the filter ends its current command and stops.
bool Cancelled();

// One line for cupsd: level is "ERROR", "INFO", "DEBUG" or "PAGE".
void Report(const char* level, const std::string& text);

// The filter's end once its last command went out: waits for the printer through status
// (StatusChannel::Finish) and gives the filter's exit status, saying a cancel or a failure.
int FinishJob(StatusChannel& status);
