#pragma once
// Which printer ports exist on this machine. Plain functions that append to the caller's list
// and keep no state. Roots come from PORTWISE_SYSFS_ROOT (default /sys) and PORTWISE_DEV_ROOT
// (default /dev) so tests can use a fake tree; PORTWISE_EXTRA_PORTS (colon-separated paths) adds
// serial ports such as socat ptys.

#include <map>
#include <string>
#include <vector>

using PortList = std::vector<std::string>;

// Serial device paths in natural number order (ttyS2 before ttyS10), then the existing paths of
// PORTWISE_EXTRA_PORTS in the order given.
void EnumComPorts(PortList& ports);
// /dev/lp0../dev/lp19 that are device nodes and can be opened now, in order.
void EnumLptPorts(PortList& ports);
// Identity texts "usb#vid_xxxx&pid_yyyy#SERIAL#SYSFSNAME" (lower-case hex) of every USB device
// present, in enumeration order.
void EnumUsbDevicePaths(PortList& ports);

// Stable sort by the number at the end of each entry, grouped by the text before that number
// (groups in byte order, so /dev/ttyACM*, /dev/ttyS*, /dev/ttyUSB*); entries with equal keys keep
// their order, an entry without a number comes first in its group.
// COM10, COM3, COM1 -> COM1, COM3, COM10; /dev/ttyS10, /dev/ttyS2 -> /dev/ttyS2, /dev/ttyS10.
void SortPortsByNumber(PortList& ports);

// The console's USB entries: paths carrying vid_0483&pid_5720 or vid_067b&pid_2305 (case-
// sensitive), numbered 1, 2, ... in order. Returns the "USB%d" entry texts; fills number -> path.
std::vector<std::string> AcceptUsbPrinters(const PortList& usbPaths,
                                           std::map<int, std::string>& usbPathByNumber);

// The usblp device node (/dev/usb/lpN under the dev root) bound to the USB device an identity
// text names; empty when that device is not present or has no printer node.
std::string UsbNodeForIdentity(const std::string& identity);

// What names a USB device whatever port it is plugged into: "vid_xxxx&pid_yyyy#SERIAL", or
// empty when it has no serial number (then only its place tells it apart).
// UsbDeviceKey: of an identity text; UsbDeviceKeyOfTty: of the USB device behind a serial
// port (a USB serial adapter), empty for other serial ports.
std::string UsbDeviceKey(const std::string& identity);
std::string UsbDeviceKeyOfTty(const std::string& devicePath);

// True for what may be opened as a printer port: a character device, or a node a user-space
// driver serves through FUSE. A file on a disk never is, whatever its name.
bool IsDeviceNode(const std::string& path);

std::string SysfsRoot();
std::string DevRoot();
