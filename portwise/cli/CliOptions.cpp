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

namespace {

// Walks a command's words, taking an option's value from the word after it.
class ArgReader {
public:
    ArgReader(const std::vector<std::string>& args, std::string& error)
        : args_(args), error_(error) {}
    bool More() const { return i_ < args_.size(); }
    const std::string& Next() { return args_[i_++]; }
    // The words after the current one, all positional ("--" was met).
    void Rest(std::vector<std::string>& positional) {
        positional.insert(positional.end(), args_.begin() + static_cast<long>(i_), args_.end());
        i_ = args_.size();
    }
    // The value of option, the next word.
    bool Value(const std::string& option, std::string& out) {
        if (i_ >= args_.size()) {
            error_ = PortwiseTexts::CliMissingValue(Q(option)).toStdString();
            return false;
        }
        out = args_[i_++];
        return true;
    }
    // The value of option as a count of at least minimum.
    bool Count(const std::string& option, long minimum, long& out) {
        std::string v;
        if (!Value(option, v))
            return false;
        switch (ParseCount(v, minimum, out)) {
        case Number::Ok:
            return true;
        case Number::TooLarge:
            error_ =
                PortwiseTexts::CliNumberTooLarge(Q(option), Q(v), kLargestNumber).toStdString();
            return false;
        case Number::NotANumber:
            break;
        }
        error_ = PortwiseTexts::CliBadNumber(Q(option), Q(v)).toStdString();
        return false;
    }

private:
    const std::vector<std::string>& args_;
    std::size_t i_ = 1; // after the command
    std::string& error_;
};

// The first word alone decides: help, --version, an unknown option or command, a command's
// help asked anywhere before "--", or cycle (whose options its own parser reads). True when
// result is complete.
bool ParseLeadingWords(const std::vector<std::string>& args, CliParseResult& result) {
    CliOptions o;
    if (args.empty()) {
        result.options = o;
        return true;
    }
    const std::string& command = args[0];
    if (IsHelpOption(command) || command == "help") {
        o.command = CliCommand::Help;
        if (args.size() > 1) {
            if (!IsCliCommand(args[1])) {
                result.error = PortwiseTexts::CliUnknownCommand(Q(args[1])).toStdString();
                return true;
            }
            o.topic = args[1];
        }
        result.options = o;
        return true;
    }
    if (command == "--version") {
        o.command = CliCommand::Version;
        result.options = o;
        return true;
    }
    if (command.size() > 1 && command[0] == '-') {
        result.error = PortwiseTexts::CliUnknownOption(Q(command)).toStdString();
        return true;
    }
    if (!IsCliCommand(command)) {
        result.error = PortwiseTexts::CliUnknownCommand(Q(command)).toStdString();
        return true;
    }
    // -h or --help before "--" asks for the command's help, whatever else the line holds.
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        if (IsHelpOption(args[i])) {
            o.command = CliCommand::Help;
            o.topic = command;
            result.options = o;
            return true;
        }
    }
    result.topic = command;
    if (command == "cycle") {
        o.command = CliCommand::Cycle; // its options are read by the cycle command
        result.options = o;
        return true;
    }
    return false;
}

CliCommand CommandOf(const std::string& word) {
    if (word == "demo")
        return CliCommand::Demo;
    if (word == "send")
        return CliCommand::Send;
    if (word == "listen")
        return CliCommand::Listen;
    if (word == "ports")
        return CliCommand::Ports;
    return CliCommand::Probe;
}

// The options of send and listen into o, every other word into positional. False with error
// said on the first bad word.
bool ParseOptions(const std::vector<std::string>& args, CliOptions& o,
                  std::vector<std::string>& positional, std::string& error) {
    const bool sending = o.command == CliCommand::Send;
    const bool listening = o.command == CliCommand::Listen;
    ArgReader r(args, error);
    while (r.More()) {
        const std::string& a = r.Next();
        long n = 0;
        std::string v;
        if (a == "--") {
            r.Rest(positional);
        } else if ((sending || listening) && a == "--settings") {
            if (!r.Value(a, o.settings))
                return false;
        } else if ((sending || listening) && a == "--hex") {
            o.hex = true;
        } else if (sending && a == "--newline") {
            o.newline = true;
        } else if (sending && a == "--chinese") {
            o.chinese = true;
        } else if (sending && a == "--file") {
            if (!r.Value(a, v))
                return false;
            o.file = v;
        } else if (sending && a == "--repeat") {
            if (!r.Count(a, 1, o.repeat))
                return false;
        } else if (sending && a == "--interval") {
            if (!r.Count(a, 0, o.intervalMs))
                return false;
        } else if (sending && a == "--reply") {
            if (!r.Count(a, 0, n))
                return false;
            o.replyMs = n;
        } else if (listening && a == "--count") {
            if (!r.Count(a, 1, n))
                return false;
            o.count = n;
        } else if (listening && a == "--seconds") {
            if (!r.Count(a, 0, n))
                return false;
            o.seconds = n;
        } else if (a.size() > 1 && a[0] == '-') {
            error = PortwiseTexts::CliUnknownOption(Q(a)).toStdString();
            return false;
        } else {
            positional.push_back(a);
        }
    }
    return true;
}

// PORT (or ADDRESS) and send's TEXT from the positional words: as many as the command takes.
bool TakePositional(const std::vector<std::string>& positional, CliOptions& o, std::string& error) {
    const bool sending = o.command == CliCommand::Send;
    const std::size_t maxPositional =
        sending                                                             ? 2
        : (o.command == CliCommand::Ports || o.command == CliCommand::Demo) ? 0
                                                                            : 1;
    if (positional.size() > maxPositional) {
        error = PortwiseTexts::CliTooManyArguments(Q(positional[maxPositional])).toStdString();
        return false;
    }
    if (maxPositional > 0) {
        if (positional.empty()) {
            error = PortwiseTexts::CliMissingPort().toStdString();
            return false;
        }
        o.port = positional[0];
    }
    if (sending) {
        if (positional.size() > 1)
            o.text = positional[1];
        if (o.text && o.file) {
            error = PortwiseTexts::CliTooManyArguments(Q(*o.text)).toStdString();
            return false;
        }
        if (!o.text && !o.file) {
            error = PortwiseTexts::CliMissingText().toStdString();
            return false;
        }
    }
    return true;
}

} // namespace

CliParseResult ParseCliArguments(const std::vector<std::string>& args) {
    CliParseResult result;
    if (ParseLeadingWords(args, result))
        return result;
    CliOptions o;
    o.command = CommandOf(args[0]);
    std::vector<std::string> positional;
    if (!ParseOptions(args, o, positional, result.error) ||
        !TakePositional(positional, o, result.error))
        return result;
    result.options = o;
    return result;
}
