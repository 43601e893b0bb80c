#pragma once
// The command line of portwise-cli, parsed into a plain value. Pure: no I/O.

#include <optional>
#include <string>
#include <vector>

enum class CliCommand { Demo, Send, Listen, Ports, Probe };

struct CliOptions {
    CliCommand command = CliCommand::Demo;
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
};

CliParseResult ParseCliArguments(const std::vector<std::string>& args);
