#pragma once
// Why an open of the link failed, as far as the system told: the step that failed and its
// errno. The link keeps the last one (CommonUtils::LastOpenFailure) so that its owner can say
// why in its own words; the link itself shows nothing.

#include <string>

struct LinkOpenFailure {
    enum class Step {
        None,      // the open succeeded (or none was made)
        Device,    // opening the device node failed: err (ENOENT, EACCES, EBUSY, ...)
        NotSerial, // the node is not a serial device (no tty)
        Locked,    // another program holds the serial port (its lock)
        Settings,  // the line settings have no form this port takes: err, when it said
        Speed,     // the port did not take askedBaud: it would run at takenBaud (0: unknown)
        NotDevice, // the path is no device node (a file on a disk is never opened as a port)
        NoPrinter, // the USB printer is not present, or has no printer node
        Address,   // not a dotted IPv4 address, or a port number out of range
        WebServer, // the printer's web server did not say 200 (CommonUtils::LastWebProbe)
        Connect,   // the print port took no connection: err (ECONNREFUSED, ETIMEDOUT, ...)
        Resources, // no memory, no thread, no event
    };
    Step step = Step::None;
    int err = 0;
    std::string path; // the device node concerned (a USB printer's /dev/usb/lpN)
    int askedBaud = 0;
    int takenBaud = 0;
};
