#include "CliOptions.h"

#include "PortwiseCliTexts.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// Every number on the command line fits in 31 bits: counts, milliseconds and seconds (68 years)
// alike, so no sum or clock deadline made from them can overflow.
constexpr long kLargestNumber = 2147483647;

enum class Number { Ok, NotANumber, TooLarge };

Number ParseCount(const std::string& text, long minimum, long& value) {
    if (text.empty())
        return Number::NotANumber;
    for (char c : text)
        if (c < '0' || c > '9')
            return Number::NotANumber;
    const std::size_t firstDigit = std::min(text.find_first_not_of('0'), text.size());
    if (text.size() - firstDigit > 10)
        return Number::TooLarge;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > kLargestNumber)
        return Number::TooLarge;
    value = static_cast<long>(v);
    return value >= minimum ? Number::Ok : Number::NotANumber;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

bool IsHelpOption(const std::string& a) {
    return a == "-h" || a == "--help";
}

} // namespace

const char* const kCliCommands[6] = {"send", "listen", "ports", "probe", "cycle", "demo"};

bool IsCliCommand(const std::string& word) {
    return std::find(std::begin(kCliCommands), std::end(kCliCommands), word) !=
           std::end(kCliCommands);
}

CliParseResult ParseCliArguments(const std::vector<std::string>& args) {
    CliParseResult result;
    CliOptions o;
    if (args.empty()) {
        result.options = o;
        return result;
    }
    const std::string& command = args[0];
    if (IsHelpOption(command) || command == "help") {
        o.command = CliCommand::Help;
        if (args.size() > 1) {
            if (!IsCliCommand(args[1])) {
                result.error = PortwiseTexts::CliUnknownCommand(Q(args[1])).toStdString();
                return result;
            }
            o.topic = args[1];
        }
        result.options = o;
        return result;
    }
    if (command == "--version") {
        o.command = CliCommand::Version;
        result.options = o;
        return result;
    }
    if (command.size() > 1 && command[0] == '-') {
        result.error = PortwiseTexts::CliUnknownOption(Q(command)).toStdString();
        return result;
    }
    if (!IsCliCommand(command)) {
        result.error = PortwiseTexts::CliUnknownCommand(Q(command)).toStdString();
        return result;
    }
    // -h or --help before "--" asks for the command's help, whatever else the line holds.
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        if (IsHelpOption(args[i])) {
            o.command = CliCommand::Help;
            o.topic = command;
            result.options = o;
            return result;
        }
    }
    result.topic = command;
    if (command == "cycle") {
        o.command = CliCommand::Cycle; // its options are read by the cycle command
        result.options = o;
        return result;
    }
    if (command == "demo")
        o.command = CliCommand::Demo;
    else if (command == "send")
        o.command = CliCommand::Send;
    else if (command == "listen")
        o.command = CliCommand::Listen;
    else if (command == "ports")
        o.command = CliCommand::Ports;
    else
        o.command = CliCommand::Probe;

    const bool sending = o.command == CliCommand::Send;
    const bool listening = o.command == CliCommand::Listen;
    std::vector<std::string> positional;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.error = PortwiseTexts::CliMissingValue(Q(a)).toStdString();
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](long minimum, long& out) {
            std::string v;
            if (!value(v))
                return false;
            switch (ParseCount(v, minimum, out)) {
            case Number::Ok:
                return true;
            case Number::TooLarge:
                result.error =
                    PortwiseTexts::CliNumberTooLarge(Q(a), Q(v), kLargestNumber).toStdString();
                return false;
            case Number::NotANumber:
                break;
            }
            result.error = PortwiseTexts::CliBadNumber(Q(a), Q(v)).toStdString();
            return false;
        };
        long n = 0;
        std::string v;
        if (a == "--") {
            positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1,
                              args.end());
            break;
        } else if ((sending || listening) && a == "--settings") {
            if (!value(o.settings))
                return result;
        } else if ((sending || listening) && a == "--hex") {
            o.hex = true;
        } else if (sending && a == "--newline") {
            o.newline = true;
        } else if (sending && a == "--chinese") {
            o.chinese = true;
        } else if (sending && a == "--file") {
            if (!value(v))
                return result;
            o.file = v;
        } else if (sending && a == "--repeat") {
            if (!number(1, o.repeat))
                return result;
        } else if (sending && a == "--interval") {
            if (!number(0, o.intervalMs))
                return result;
        } else if (sending && a == "--reply") {
            if (!number(0, n))
                return result;
            o.replyMs = n;
        } else if (listening && a == "--count") {
            if (!number(1, n))
                return result;
            o.count = n;
        } else if (listening && a == "--seconds") {
            if (!number(0, n))
                return result;
            o.seconds = n;
        } else if (a.size() > 1 && a[0] == '-') {
            result.error = PortwiseTexts::CliUnknownOption(Q(a)).toStdString();
            return result;
        } else {
            positional.push_back(a);
        }
    }

    const std::size_t maxPositional =
        sending                                                             ? 2
        : (o.command == CliCommand::Ports || o.command == CliCommand::Demo) ? 0
                                                                            : 1;
    if (positional.size() > maxPositional) {
        result.error =
            PortwiseTexts::CliTooManyArguments(Q(positional[maxPositional])).toStdString();
        return result;
    }
    if (maxPositional > 0) {
        if (positional.empty()) {
            result.error = PortwiseTexts::CliMissingPort().toStdString();
            return result;
        }
        o.port = positional[0];
    }
    if (sending) {
        if (positional.size() > 1)
            o.text = positional[1];
        if (o.text && o.file) {
            result.error = PortwiseTexts::CliTooManyArguments(Q(*o.text)).toStdString();
            return result;
        }
        if (!o.text && !o.file) {
            result.error = PortwiseTexts::CliMissingText().toStdString();
            return result;
        }
    }
    result.options = o;
    return result;
}
