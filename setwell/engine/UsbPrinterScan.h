#pragma once
// The maker's USB printer, found in sysfs without any Portwise code.
//
// Roots: PORTWISE_SYSFS_ROOT (default /sys) and PORTWISE_DEV_ROOT (default /dev), so tests
// build a fake tree. A device's identity text is usb#vid_XXXX&pid_YYYY#SERIAL#SYSFSNAME in
// lower case, so the vendor/product substring tests apply unchanged.

#include <QString>
#include <QStringList>
#include <vector>

class PrintSystem;

struct UsbDevice {
    QString identity;    // usb#vid_0483&pid_5720#11101800002#1-1
    QString sysfsName;   // 1-1
    QString printerNode; // DEVROOT/usb/lp0 when the usblp driver is bound, else empty
};

// The present USB devices under ROOT/bus/usb/devices, in name order.
std::vector<UsbDevice> ScanUsbDevices(const QString& sysfsRoot, const QString& devRoot);

// The identity parts that mark the maker's printer.
inline constexpr char kMakersUsbIds[] = "vid_0483&pid_5720";
inline constexpr char kMakersUsbSerial[] = "11101800002";
bool IsMakersUsbPrinter(const UsbDevice& device);

// Whether the maker's printer is plugged in (roots from the environment).
bool FindUsbPrinter();

// The port of a found printer: the usb: URI the print system lists for its serial number, else
// parallel:NODE for its usblp node (the parallel backend writes to any printer character
// device), else empty.
QString UsbPortNameFor(const UsbDevice& device, const QStringList& usbUris);
// The same for the printer present now, asking the print system for its usb: devices.
QString GetUsbPortName(PrintSystem& system);
