#pragma once
// The device schemes of the printer's local ports, beside PAPPL's socket:// for network
// printers:
//   serial:/dev/ttyUSB0?baud=9600+bits=8+parity=none+stop=1+flow=rtscts
//       a serial port with its line settings (as CUPS' serial backend writes them);
//   parallel:/dev/lp0
//       a parallel port;
//   usblp://SERIAL
//       the maker's USB printer with that serial number, through the kernel's usblp node
//       (/dev/usb/lpN) it has now. Not PAPPL's libusb usb://: libusb detaches usblp, so the
//       printer would vanish from CUPS' usb backend, from Portwise and from Setwell's USB
//       check while the application runs. usblp keeps it shared, and finding it by serial
//       number keeps a queue on the same printer whichever lpN it gets after a replug.
// Each reads back with a bounded wait, so the status questions work on all of them.

#include <optional>
#include <string>

// Registers the schemes with PAPPL (once, before the main loop).
void AddLocalPortSchemes();

// A serial URI's line settings.
struct SerialLine {
    std::string path;
    int baud = 9600;
    int bits = 8;
    char parity = 'N'; // N, E, O
    int stop = 1;
    enum class Flow { None, RtsCts, XonXoff } flow = Flow::None;
};
// nullopt when the URI is not a serial URI this scheme takes (bad speed, bits ...).
std::optional<SerialLine> ParseSerialUri(const std::string& uri);

// The usblp node of the USB printer with this serial number under the sysfs and /dev roots
// (PORTWISE_SYSFS_ROOT and PORTWISE_DEV_ROOT, default /sys and /dev, as Setwell's USB check
// reads them); empty when none is plugged in.
std::string UsblpNodeForSerial(const std::string& serial);
