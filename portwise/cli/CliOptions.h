#pragma once
// The command line of portwise-cli, parsed into a plain value. Pure: no I/O.

#include <optional>
#include <string>
#include <vector>

// Usage: no arguments at all. Help: -h/--help/help, for topic. Cycle: everything after "cycle"
// goes to its own parser (CycleCommand).
enum class CliCommand { Usage, Help, Version, Demo, Send, Listen, Ports, Probe, Cycle };

// The commands, in the order the help lists them.
extern const char* const kCliCommands[6];
bool IsCliCommand(const std::string& word);

struct CliOptions {
    CliCommand command = CliCommand::Usage;
    std::string topic;                      // Help: a command, or empty for the whole program
    std::string port;                       // PORT, or ADDRESS for probe
    std::string settings = "9600,N,8,1, 0"; // serial settings text
    bool hex = false;
    bool newline = false;
    bool chinese = false;
    std::optional<std::string> file;
    std::optional<std::string> text;
    long repeat = 1;
    long intervalMs = 0;
    std::optional<long> replyMs;
    std::optional<long> count;
    std::optional<long> seconds;
};

struct CliParseResult {
    std::optional<CliOptions> options;
    std::string error; // when options is empty: what to tell the user (already translated)
    std::string topic; // with error: the command whose help to point to (empty: the program's)
};

CliParseResult ParseCliArguments(const std::vector<std::string>& args);
