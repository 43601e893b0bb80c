#pragma once
// A fake sysfs tree and dev root in a temp folder. While the object lives, PORTWISE_SYSFS_ROOT
// and PORTWISE_DEV_ROOT point at it and PORTWISE_EXTRA_PORTS is unset, so discovery never sees
// the machine's own devices. Device nodes that must open are ptys (the tree keeps their master
// ends open), or printer nodes on the drivers' terms (FakePrinterNode) linked into the tree.

#include "ScopedEnv.h"
#include "TempDir.h"

#include <map>
#include <string>

class FakeDeviceTree {
public:
    FakeDeviceTree();
    ~FakeDeviceTree();
    FakeDeviceTree(const FakeDeviceTree&) = delete;
    FakeDeviceTree& operator=(const FakeDeviceTree&) = delete;

    const std::string& sys() const { return sys_; }
    const std::string& dev() const { return dev_; }

    // SYS/class/tty/NAME, with a "device" link unless withDevice is false, and a "type"
    // attribute (the UART type number) when uartType is not empty.
    void AddTty(const std::string& name, bool withDevice = true, const std::string& uartType = "");
    // SYS/bus/usb/devices/NAME with idVendor/idProduct (and serial when not empty).
    void AddUsbDevice(const std::string& name, const std::string& vid, const std::string& pid,
                      const std::string& serial = "");
    // The usblp interface NAME:IFACE with CLASSDIR/NODE (classDir "usbmisc" or "usb").
    void AddUsbPrinterInterface(const std::string& name, const std::string& iface,
                                const std::string& node, const std::string& classDir = "usbmisc");
    // SYS/class/tty/NAME of a USB serial adapter: its "device" is a port of the interface
    // USBNAME:1.0 of the USB device USBNAME (idVendor, idProduct, serial), as the kernel has it.
    void AddUsbSerialTty(const std::string& name, const std::string& usbName,
                         const std::string& vid, const std::string& pid,
                         const std::string& serial);
    // Takes the adapter out again: its sysfs entries go.
    void RemoveUsbSerialTty(const std::string& name, const std::string& usbName);
    // DEV/RELPATH as a link to the slave end of a fresh pty; returns the path.
    std::string AddPtyNode(const std::string& relPath);
    // Ends that pty (whoever has its slave open sees a hang-up) and removes the link.
    void RemovePtyNode(const std::string& relPath);
    // DEV/RELPATH as a plain file (no device: a port must refuse it).
    std::string AddPlainNode(const std::string& relPath);

private:
    TempDir dir_;
    std::string sys_, dev_;
    ScopedEnv sysEnv_, devEnv_, extraEnv_;
    std::map<std::string, int> masters_; // by link path
};
