/*
 * Maps a PORT argument to a link kind and a device string by its prefix. "tcp:" takes an IPv4
 * address with an optional port. "usb" or "USB" followed by digits picks a USB printer from the
 * current listing by its number. "usb#" passes a USB identity on as written. Any other text is a
 * path: parallel when its base name is "lp" followed by digits, serial otherwise. Existing files
 * that are not device nodes are refused, and OpenTarget dispatches on the kind to the matching
 * CommonUtils open call.
 */
#include "PortTarget.h"

#include "PortDiscovery.h"
#include "PortwiseCliTexts.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <map>
#include <sys/stat.h>

namespace {

bool IsNumber(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A number that fits an int comfortably (at most 9 digits).
bool AllDigits(const std::string& s) {
    return IsNumber(s) && s.size() <= 9;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

PortResolution ResolvePort(const std::string& argument) {
    PortResolution r;
    PortTarget t;
    // Fills in the error text and the usage flag and returns r with no target. usage true means
    // bad input; false means the port is not there.
    auto refuse = [&r](const QString& text, bool usage) {
        r.error = text.toStdString();
        r.usageError = usage;
        return r;
    };
    if (argument.empty())
        return refuse(PortwiseTexts::CliMissingPort(), true);
    if (argument.rfind("tcp:", 0) == 0) {
        std::string rest = argument.substr(4);
        // A bracket or a second colon is taken as IPv6, e.g. "tcp:[::1]:9100"; only one colon, the
        // one before the port, is allowed.
        if (rest.find('[') != std::string::npos || std::count(rest.begin(), rest.end(), ':') > 1)
            return refuse(PortwiseTexts::CliIpv6NotSupported(Q(rest)), true);
        const std::size_t colon = rest.find(':');
        if (colon != std::string::npos) {
            const std::string port = rest.substr(colon + 1);
            // AllDigits is checked first, so stol only sees at most 9 digits; ":0" and ":70000"
            // are refused. Without a port, tcpPort keeps 9100.
            if (!AllDigits(port) || std::stol(port) < 1 || std::stol(port) > 65535)
                return refuse(PortwiseTexts::CliBadNumber(Q("tcp:"), Q(port)), true);
            t.tcpPort = static_cast<int>(std::stol(port));
            rest = rest.substr(0, colon);
        }
        in_addr a{};
        if (inet_pton(AF_INET, rest.c_str(), &a) != 1)
            return refuse(PortwiseTexts::CliBadAddress(Q(rest)), true);
        t.kind = LinkKind::Network;
        t.device = rest;
    } else if (argument.size() > 3 &&
               (argument.rfind("usb", 0) == 0 || argument.rfind("USB", 0) == 0) &&
               IsNumber(argument.substr(3))) {
        // Any number of digits names a USB printer; one beyond the list is simply not there.
        PortList paths;
        EnumUsbDevicePaths(paths);
        std::map<int, std::string> byNumber;
        AcceptUsbPrinters(paths, byNumber);
        const std::string digits = argument.substr(3);
        // Digits too long to fit an int count as not found rather than being converted; "usb2"
        // looks up printer 2 in the listing as it is right now.
        const auto it = AllDigits(digits) ? byNumber.find(std::stoi(digits)) : byNumber.end();
        if (it == byNumber.end())
            return refuse(PortwiseTexts::CliNoSuchUsbPrinter(Q(argument)), false);
        t.kind = LinkKind::Usb;
        t.device = it->second;
    } else if (argument.rfind("usb#", 0) == 0) {
        t.kind = LinkKind::Usb;
        t.device = argument;
    } else {
        const std::string base = BaseName(argument);
        const bool parallel =
            base.size() > 2 && base.rfind("lp", 0) == 0 && IsNumber(base.substr(2));
        t.kind = parallel ? LinkKind::Parallel : LinkKind::Serial;
        t.device = argument;
        // Anything that exists but is no device node cannot be a port: say so, and never
        // write to it (a file that happens to be called lp0 stays as it is).
        struct stat st {};
        // A path that does not exist passes this check; only an existing path that is not a device
        // node is refused.
        if (stat(argument.c_str(), &st) == 0 && !IsDeviceNode(argument))
            return refuse(parallel ? PortwiseTexts::CliNotParallelDevice(Q(argument))
                                   : PortwiseTexts::CliNotSerialDevice(Q(argument)),
                          true);
    }
    if (t.kind == LinkKind::Usb) {
        const std::string node = UsbNodeForIdentity(t.device);
        // An empty node passes; only a node that exists but is not a device node is refused.
        if (!node.empty() && !IsDeviceNode(node))
            return refuse(PortwiseTexts::CliNotUsbDevice(Q(argument), Q(node)), true);
    }
    r.target = t;
    return r;
}

bool OpenTarget(CommonUtils& link, std::shared_ptr<LinkSink> sink, const PortTarget& target,
                const SerialSettings& s) {
    switch (target.kind) {
    case LinkKind::Serial:
        // The console's choices: every line event, DTR and RTS on.
        return link.OpenComPort(std::move(sink), target.device, s.baudRate, s.parity, s.dataBits,
                                s.stopBits, s.flowControl, EV_RXCHAR | EV_CTS | EV_DSR | EV_RLSD, 1,
                                1);
    case LinkKind::Parallel:
        return link.OpenLptPort(std::move(sink), target.device);
    case LinkKind::Usb:
        return link.OpenUsbPort(std::move(sink), target.device);
    case LinkKind::Network:
        return link.OpenNetPort(std::move(sink), target.device, target.tcpPort);
    // LinkKind::None opens nothing and returns false.
    case LinkKind::None:
        break;
    }
    return false;
}
