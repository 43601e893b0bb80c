/*
 * Walks the arguments once. Help and version end the walk at once, flags set booleans, and value
 * options take the next argument and check its range. The first error returns BadOptions with its
 * text and the options parsed so far. After the walk, rules across options apply: a pty is served
 * unless --tcp alone was given, line settings need a pty, and the web port may not equal the print
 * port.
 */
#include "PrinterOptions.h"

#include "PrinterTexts.h"

#include <arpa/inet.h>

#include <algorithm>
#include <iterator>

namespace {

// Only plain decimal digits within [minimum, maximum] pass, and value is untouched on failure. For
// example, "0080" gives 80, while "", "-1" and "+5" fail.
bool ParseNumber(const std::string& text, long minimum, long maximum, long& value) {
    if (text.empty() || text.size() > 10)
        return false;
    long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < minimum || v > maximum)
        return false;
    value = v;
    return true;
}

// ADDRESS[:PORT] with ADDRESS a dotted IPv4 loopback address.
bool ParseTcp(const std::string& text, std::string& address, int& port) {
    // Without a colon, npos makes the whole text the address and the port keeps its default.
    const auto colon = text.find(':');
    address = text.substr(0, colon);
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1)
        return false;
    if ((ntohl(a.s_addr) >> 24) != 127)
        return false;
    if (colon != std::string::npos) {
        long p = 0;
        if (!ParseNumber(text.substr(colon + 1), 1, 65535, p))
            return false;
        port = static_cast<int>(p);
    }
    return true;
}

} // namespace

int PaperDots(int paperMm) {
    // Any width but 58 gets the 80 mm width. The parser lets only 80 or 58 through.
    return paperMm == 58 ? 384 : 576;
}

PrinterOptionsResult ParsePrinterOptions(const std::vector<std::string>& args) {
    PrinterOptionsResult result;
    PrinterOptions& o = result.options;
    // Each failure returns the result so far with command and error set.
    auto fail = [&result](std::string error) {
        result.command = PrinterCommand::BadOptions;
        result.error = std::move(error);
        return result;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help and version return at once, so bad arguments after them go unchecked.
        if (a == "--help" || a == "-h") {
            result.command = PrinterCommand::Help;
            return result;
        }
        if (a == "--version") {
            result.command = PrinterCommand::Version;
            return result;
        }
        // Options that take no value.
        if (a == "--pty") {
            o.pty = true;
            continue;
        }
        if (a == "--echo") {
            o.echo = true;
            continue;
        }
        if (a == "--paper-end") {
            o.paperEnd = true;
            continue;
        }
        if (a == "--paper-near-end") {
            o.paperNearEnd = true;
            continue;
        }
        if (a == "--cover-open") {
            o.coverOpen = true;
            continue;
        }
        if (a == "--no-render") {
            o.render = false;
            continue;
        }
        // A word without a leading dash fails here, and so does the empty string.
        if (a.empty() || a[0] != '-')
            return fail(PrinterTexts::UnexpectedArgument(a));
        static const char* const kValueOptions[] = {
            "--link",         "--tcp",  "--web-port",    "--web-status",
            "--paper",        "--out",  "--flush-after", "--max-length",
            "--idle-timeout", "--pace", "--baud",        "--stop-bits"};
        // This is checked before any value is taken, so an unknown option never swallows the next
        // argument.
        if (std::find(std::begin(kValueOptions), std::end(kValueOptions), a) ==
            std::end(kValueOptions))
            return fail(PrinterTexts::UnknownOption(a));
        // A value option given last fails instead of reading past the end.
        if (i + 1 >= args.size())
            return fail(PrinterTexts::MissingValue(a));
        // ++i consumes the value so the loop resumes after it. A value may itself begin with a
        // dash, so "--out -x" gives "-x".
        const std::string& v = args[++i];
        long n = 0;
        auto number = [&](long minimum, long maximum) {
            return ParseNumber(v, minimum, maximum, n);
        };
        if (a == "--link") {
            if (v.empty())
                return fail(PrinterTexts::BadValue(a, v));
            o.link = v;
            // --link implies a pty, so --link with --tcp serves both.
            o.pty = true;
        } else if (a == "--tcp") {
            if (!ParseTcp(v, o.address, o.tcpPort))
                return fail(PrinterTexts::BadTcp(v));
            o.tcp = true;
        } else if (a == "--web-port") {
            // Zero passes here and means no web server.
            if (!number(0, 65535))
                return fail(PrinterTexts::BadValue(a, v));
            o.webPort = static_cast<int>(n);
        } else if (a == "--web-status") {
            if (!number(100, 599))
                return fail(PrinterTexts::BadValue(a, v));
            o.webStatus = static_cast<int>(n);
        } else if (a == "--paper") {
            if (v != "80" && v != "58")
                return fail(PrinterTexts::BadValue(a, v));
            o.paperMm = v == "58" ? 58 : 80;
        } else if (a == "--out") {
            if (v.empty())
                return fail(PrinterTexts::BadValue(a, v));
            o.outDir = v;
        } else if (a == "--flush-after") {
            if (!number(0, 3600000))
                return fail(PrinterTexts::BadValue(a, v));
            o.flushAfterMs = n;
        } else if (a == "--max-length") {
            if (!number(10, 100000))
                return fail(PrinterTexts::BadValue(a, v));
            o.maxLengthMm = n;
        } else if (a == "--idle-timeout") {
            if (!number(0, 86400))
                return fail(PrinterTexts::BadValue(a, v));
            o.idleTimeoutS = n;
        } else if (a == "--baud") {
            // Being in range is not enough: WireSpeed must also accept the speed.
            if (!number(1, 4000000) || !WireSpeed(n))
                return fail(PrinterTexts::BadValue(a, v));
            // value_or copies the current line, or a default one, before emplace replaces it. This
            // keeps an earlier --stop-bits, so the order of --baud and --stop-bits does not
            // matter.
            o.line.emplace(o.line.value_or(WireLine{})).baud = n;
        } else if (a == "--stop-bits") {
            if (v != "1" && v != "2")
                return fail(PrinterTexts::BadValue(a, v));
            // v is "1" or "2" here, so v[0] - '0' is 1 or 2.
            o.line.emplace(o.line.value_or(WireLine{})).stopBits = v[0] - '0';
        } else if (a == "--pace") {
            if (!number(50, 4000000))
                return fail(PrinterTexts::BadValue(a, v));
            o.paceBaud = n;
        } else {
            return fail(PrinterTexts::UnknownOption(a));
        }
    }
    // Without --tcp the pty is served even when --pty was not given.
    if (!o.tcp)
        o.pty = true;
    // A network printer has no line settings.
    if (o.line && !o.pty)
        return fail(PrinterTexts::LineNeedsPty());
    if (o.tcp && o.webPort == o.tcpPort)
        return fail(PrinterTexts::SamePorts(o.tcpPort));
    return result;
}
