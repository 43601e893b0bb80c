/*
 * Remembers the port last opened and, after it is lost, looks for it again. Opened records the
 * port with its USB key, and Watch arms waiting only for serial and USB kinds. Find tries the old
 * device path first, then searches the devices present now for the same key. Cancel or a new
 * Opened ends the wait.
 */
#include "PortReconnect.h"

#include "PortDiscovery.h"

#include <QFile>

#include <sys/stat.h>

namespace {
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
} // namespace

void PortReconnect::Opened(const PortChoice& opened) {
    waiting_ = false;
    lost_ = opened;
    // The key is read now, while the device still exists; parallel and network ports get no key.
    usbKey_ = opened.kind == LinkKind::Usb      ? UsbDeviceKey(opened.device)
              : opened.kind == LinkKind::Serial ? UsbDeviceKeyOfTty(opened.device)
                                                : std::string();
}

bool PortReconnect::Watch() {
    waiting_ = lost_.kind == LinkKind::Serial || lost_.kind == LinkKind::Usb;
    return waiting_;
}

std::optional<PortChoice> PortReconnect::Find() const {
    if (!waiting_)
        return std::nullopt;
    PortChoice back = lost_;
    if (lost_.kind == LinkKind::Serial) {
        if (Exists(lost_.device))
            return back;
        // Without a key, a serial port can only come back at its old path.
        if (usbKey_.empty())
            return std::nullopt;
        PortList ports;
        EnumComPorts(ports);
        for (const std::string& path : ports) {
            if (UsbDeviceKeyOfTty(path) == usbKey_) {
                back.device = path;
                back.entry = QFile::decodeName(path.c_str());
                return back;
            }
        }
        return std::nullopt;
    }
    PortList identities;
    EnumUsbDevicePaths(identities);
    for (const std::string& identity : identities) {
        // The same device where it was, or the same serial number anywhere.
        if (identity == lost_.device || (!usbKey_.empty() && UsbDeviceKey(identity) == usbKey_)) {
            back.device = identity;
            return back;
        }
    }
    return std::nullopt;
}
