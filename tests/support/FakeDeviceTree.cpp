/*
 * Builds a throwaway sysfs and dev tree inside a temp folder and adds entries to it the way the
 * kernel lays them out: directories, newline-terminated attribute files and relative "device"
 * links. A pty node is a link to the slave end of a pty whose master descriptor stays in masters_,
 * keyed by the link path, until RemovePtyNode or the destructor closes it.
 */
#include "FakeDeviceTree.h"

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Members are built in declaration order (dir_, sys_, dev_, then the ScopedEnv objects), so sys_
// and dev_ already hold their paths when the environment variables are set to them.
FakeDeviceTree::FakeDeviceTree()
    : sys_(dir_.file("sys")), dev_(dir_.file("dev")), sysEnv_("PORTWISE_SYSFS_ROOT", sys_),
      devEnv_("PORTWISE_DEV_ROOT", dev_), extraEnv_("PORTWISE_EXTRA_PORTS", std::nullopt) {
    MakeDirs(sys_ + "/class/tty");
    MakeDirs(sys_ + "/bus/usb/devices");
    MakeDirs(sys_ + "/devices/platform");
    MakeDirs(dev_);
}

FakeDeviceTree::~FakeDeviceTree() {
    for (const auto& [path, fd] : masters_)
        close(fd);
}

void FakeDeviceTree::AddTty(const std::string& name, bool withDevice, const std::string& uartType) {
    const std::string dir = sys_ + "/class/tty/" + name;
    MakeDirs(dir);
    if (withDevice) {
        MakeDirs(sys_ + "/devices/platform/" + name);
        // The link lives in SYS/class/tty/NAME, so three ".." steps lead back to SYS and the
        // target resolves to SYS/devices/platform/NAME wherever the temp folder sits.
        fs::create_symlink("../../../devices/platform/" + name, dir + "/device");
    }
    if (!uartType.empty())
        WriteFileBytes(dir + "/type", uartType + "\n");
}

void FakeDeviceTree::AddUsbDevice(const std::string& name, const std::string& vid,
                                  const std::string& pid, const std::string& serial) {
    const std::string dir = sys_ + "/bus/usb/devices/" + name;
    MakeDirs(dir);
    // Each value gets a trailing newline, as a real sysfs attribute has, so a reader must trim it
    // before comparing.
    WriteFileBytes(dir + "/idVendor", vid + "\n");
    WriteFileBytes(dir + "/idProduct", pid + "\n");
    if (!serial.empty())
        WriteFileBytes(dir + "/serial", serial + "\n");
}

void FakeDeviceTree::AddUsbPrinterInterface(const std::string& name, const std::string& iface,
                                            const std::string& node, const std::string& classDir) {
    // Only directories: name "1-2", iface "1.0", node "lp0" give
    // SYS/bus/usb/devices/1-2:1.0/usbmisc/lp0, with no attribute files.
    MakeDirs(sys_ + "/bus/usb/devices/" + name + ":" + iface + "/" + classDir + "/" + node);
}

void FakeDeviceTree::AddUsbSerialTty(const std::string& name, const std::string& usbName,
                                     const std::string& vid, const std::string& pid,
                                     const std::string& serial) {
    const std::string device = "devices/pci0000:00/usb1/" + usbName;
    MakeDirs(sys_ + "/" + device);
    WriteFileBytes(sys_ + "/" + device + "/idVendor", vid + "\n");
    WriteFileBytes(sys_ + "/" + device + "/idProduct", pid + "\n");
    WriteFileBytes(sys_ + "/" + device + "/serial", serial + "\n");
    // With name "ttyUSB0" and usbName "1-1" the port is
    // devices/pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0, below the directory that holds the vendor,
    // product and serial files.
    const std::string port = device + "/" + usbName + ":1.0/" + name;
    MakeDirs(sys_ + "/" + port);
    MakeDirs(sys_ + "/class/tty/" + name);
    fs::create_symlink("../../../" + port, sys_ + "/class/tty/" + name + "/device");
}

void FakeDeviceTree::RemoveUsbSerialTty(const std::string& name, const std::string& usbName) {
    fs::remove_all(sys_ + "/class/tty/" + name);
    // Removing the USB device directory also takes its interface and port directories with it.
    fs::remove_all(sys_ + "/devices/pci0000:00/usb1/" + usbName);
}

void FakeDeviceTree::RemovePtyNode(const std::string& relPath) {
    const std::string path = dev_ + "/" + relPath;
    // A path with no recorded master only loses its link.
    if (const auto it = masters_.find(path); it != masters_.end()) {
        close(it->second);
        masters_.erase(it);
    }
    fs::remove(path);
}

std::string FakeDeviceTree::AddPtyNode(const std::string& relPath) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // grantpt and unlockpt must succeed before the slave end can be opened; O_NOCTTY keeps the pty
    // from becoming the test's controlling terminal.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            close(master);
        throw std::runtime_error("no pty");
    }
    const std::string path = dev_ + "/" + relPath;
    // Recorded before the name lookup, so if that lookup throws, the destructor still closes the
    // master.
    masters_[path] = master;
    MakeDirs(fs::path(path).parent_path());
    char slave[128] = "";
    if (ptsname_r(master, slave, sizeof slave) != 0)
        throw std::runtime_error("no pty name");
    fs::create_symlink(slave, path);
    return path;
}

std::string FakeDeviceTree::AddPlainNode(const std::string& relPath) {
    const std::string path = dev_ + "/" + relPath;
    MakeDirs(fs::path(path).parent_path());
    WriteFileBytes(path, "");
    return path;
}
