#pragma once
// Runs CUPS filters one after another as cupsd would, each one's output the next one's input:
// the first reads the print file, the last writes to this process's standard output (the
// backend). They inherit the environment (PPD, LANG, CUPS_SERVERBIN...), standard error (their
// messages reach cupsd unchanged) and the back and side channels on fds 3 and 4. A SIGTERM
// (the job cancelled) is passed on to every filter still running, so each stops in its own way.

#include <string>
#include <vector>

struct FilterStage {
    std::string program;           // the path to run
    std::vector<std::string> argv; // argv[0] onwards, as CUPS gives a filter
};

// Where cupsd keeps the filters: $CUPS_SERVERBIN/filter/, which it sets for its filters.
std::string CupsFilterFolder();

// Starts the stages and waits for all of them. Returns 0 when every one ended with 0, else 1
// (after an ERROR line for a stage that could not start or died of a signal).
int RunFilterChain(const std::vector<FilterStage>& stages);
