#pragma once
// "Reconnect": what a lost serial or USB port was, and whether it is back. A port is back at its
// own device path, or (a USB printer, a USB serial adapter) as the same USB device, known by its
// vendor, product and serial number, wherever it was plugged in again.
//
// Window thread; Qt Core.

#include "ConsolePort.h"

#include <optional>
#include <string>

class PortReconnect {
public:
    // A port was opened: what it is, asked while it is there (once it is gone, sysfs no
    // longer tells which USB device it was).
    void Opened(const PortChoice& opened);
    // It was lost: wait for it. Only serial and USB ports are waited for; false for others.
    bool Watch();
    void Cancel() { waiting_ = false; }
    bool Waiting() const { return waiting_; }

    // The port as it can be opened now (its device path or identity), when it looks back;
    // nothing while it is not there. Opening it is the last word.
    std::optional<PortChoice> Find() const;

private:
    PortChoice lost_;
    std::string usbKey_; // vid, pid and serial number of the USB device, when it has one
    bool waiting_ = false;
};
