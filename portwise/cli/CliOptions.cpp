#include "CliOptions.h"

#include "PortwiseTexts.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool ParseCount(const std::string& text, long minimum, long& value) {
    if (text.empty() || text.size() > 12)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = std::strtol(text.c_str(), nullptr, 10);
    return value >= minimum;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

CliParseResult ParseCliArguments(const std::vector<std::string>& args) {
    CliParseResult result;
    CliOptions o;
    if (args.empty()) {
        result.options = o;
        return result;
    }
    const std::string& command = args[0];
    if (command == "demo")
        o.command = CliCommand::Demo;
    else if (command == "send")
        o.command = CliCommand::Send;
    else if (command == "listen")
        o.command = CliCommand::Listen;
    else if (command == "ports")
        o.command = CliCommand::Ports;
    else if (command == "probe")
        o.command = CliCommand::Probe;
    else {
        result.error = PortwiseTexts::CliUnknownCommand(Q(command)).toStdString();
        return result;
    }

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
            if (!ParseCount(v, minimum, out)) {
                result.error = PortwiseTexts::CliBadNumber(Q(a), Q(v)).toStdString();
                return false;
            }
            return true;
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
