#pragma once
// A PORT argument of portwise-cli resolved to a link kind and what to open.

#include "CommonUtils.h"
#include "SerialSettings.h"

#include <memory>
#include <optional>
#include <string>

struct PortTarget {
    LinkKind kind = LinkKind::None;
    std::string device; // serial or parallel path, USB identity, or IPv4 address
    int tcpPort = 9100;
};

struct PortResolution {
    std::optional<PortTarget> target;
    std::string error;       // translated text when target is empty
    bool usageError = false; // bad input (exit 2) rather than a port that cannot be used (exit 1)
};

// tcp:ADDRESS[:PORT], usbN (numbered as the console numbers USB printers), a USB identity text
// (usb#vid_...), /dev/lpN-style parallel paths, or a serial device path.
PortResolution ResolvePort(const std::string& argument);

// Opens the target on link with the serial settings (serial kinds only) as the console would.
bool OpenTarget(CommonUtils& link, std::shared_ptr<LinkSink> sink, const PortTarget& target,
                const SerialSettings& settings);
