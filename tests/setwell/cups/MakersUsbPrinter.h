#pragma once
// The maker's USB printer in a fake device tree: its sysfs entries and a usblp node that is a
// socat pty, so what CUPS prints to the node can be read at the far end.

#include "FakeDeviceTree.h"
#include "SocatPair.h"

#include <sys/stat.h>
#include <unistd.h>

class MakersUsbPrinter {
public:
    explicit MakersUsbPrinter(FakeDeviceTree& tree) : far_(pair_.b()) {
        tree.AddUsbDevice("1-1", "0483", "5720", "11101800002");
        tree.AddUsbPrinterInterface("1-1", "1.0", "lp0");
        MakeDirs(tree.dev() + "/usb");
        node_ = tree.dev() + "/usb/lp0";
        ok_ = pair_.ok() && symlink(pair_.a().c_str(), node_.c_str()) == 0;
        // The parallel backend runs as lp: it must reach the node through the temp folders.
        for (const std::string& d :
             {DirOf(tree.dev()), tree.dev(), tree.dev() + "/usb", DirOf(pair_.a())})
            chmod(d.c_str(), 0755);
        chmod(pair_.a().c_str(), 0666);
    }

    bool ok() const { return ok_; }
    const std::string& node() const { return node_; }
    // What reached the printer: n bytes, waited for up to ms.
    std::string read(std::size_t n, int ms) { return far_.read(n, ms); }

private:
    static std::string DirOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

    SocatPair pair_;
    PtyPeer far_;
    std::string node_;
    bool ok_ = false;
};
