#include "PortTarget.h"

#include "PortDiscovery.h"
#include "PortwiseTexts.h"

#include <arpa/inet.h>
#include <cctype>
#include <map>
#include <sys/stat.h>

namespace {

bool AllDigits(const std::string& s) {
    if (s.empty() || s.size() > 9)
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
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
    if (argument.rfind("tcp:", 0) == 0) {
        std::string rest = argument.substr(4);
        const std::size_t colon = rest.find(':');
        if (colon != std::string::npos) {
            const std::string port = rest.substr(colon + 1);
            if (!AllDigits(port) || std::stol(port) < 1 || std::stol(port) > 65535) {
                r.error = PortwiseTexts::CliBadNumber(Q("tcp:"), Q(port)).toStdString();
                r.usageError = true;
                return r;
            }
            t.tcpPort = static_cast<int>(std::stol(port));
            rest = rest.substr(0, colon);
        }
        in_addr a{};
        if (inet_pton(AF_INET, rest.c_str(), &a) != 1) {
            r.error = PortwiseTexts::CliBadAddress(Q(rest)).toStdString();
            r.usageError = true;
            return r;
        }
        t.kind = LinkKind::Network;
        t.device = rest;
    } else if (argument.size() > 3 &&
               (argument.rfind("usb", 0) == 0 || argument.rfind("USB", 0) == 0) &&
               AllDigits(argument.substr(3))) {
        PortList paths;
        EnumUsbDevicePaths(paths);
        std::map<int, std::string> byNumber;
        AcceptUsbPrinters(paths, byNumber);
        const auto it = byNumber.find(std::stoi(argument.substr(3)));
        if (it == byNumber.end()) {
            r.error = PortwiseTexts::CliNoSuchUsbPrinter(Q(argument)).toStdString();
            return r;
        }
        t.kind = LinkKind::Usb;
        t.device = it->second;
    } else if (argument.rfind("usb#", 0) == 0) {
        t.kind = LinkKind::Usb;
        t.device = argument;
    } else {
        const std::string base = BaseName(argument);
        struct stat st {};
        if (base.size() > 2 && base.rfind("lp", 0) == 0 && AllDigits(base.substr(2))) {
            t.kind = LinkKind::Parallel;
        } else {
            t.kind = LinkKind::Serial;
            // Anything that exists but is no character device cannot be a serial port; say so
            // rather than a bare "Open failed".
            if (stat(argument.c_str(), &st) == 0 && !S_ISCHR(st.st_mode)) {
                r.error = PortwiseTexts::CliNotSerialDevice(Q(argument)).toStdString();
                r.usageError = true;
                return r;
            }
        }
        t.device = argument;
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
    case LinkKind::None:
        break;
    }
    return false;
}
