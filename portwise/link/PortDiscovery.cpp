#include "PortDiscovery.h"

#include "DeviceNode_p.h"
#include "UniqueFd.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <linux/serial.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace {

std::string RootFromEnv(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    std::string root = (value && *value) ? value : fallback;
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// True for a name that is there at all, even as a dangling link (sysfs "device" links).
bool EntryPresent(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// First line of a small sysfs attribute, without surrounding blanks; empty when absent.
std::string ReadAttribute(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return {};
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = line.find_last_not_of(" \t\r\n");
    return line.substr(first, last - first + 1);
}

// Splits "/dev/ttyS10" into "/dev/ttyS" and "10" (no leading zeros); digits may be empty.
std::pair<std::string_view, std::string_view> SplitTrailingNumber(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::string_view prefix = text.substr(0, end);
    std::string_view digits = text.substr(end);
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return {prefix, digits};
}

// Compares decimal digit strings without leading zeros by value; an empty string (no number)
// comes before every number.
int CompareNumbers(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// Natural order of text: runs of digits compare by value, everything else byte by byte.
bool NaturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i]));
        const bool db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie])))
                ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je])))
                ++je;
            std::string_view na = a.substr(i, ie - i), nb = b.substr(j, je - j);
            while (na.size() > 1 && na.front() == '0')
                na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0')
                nb.remove_prefix(1);
            if (const int c = CompareNumbers(na, nb); c != 0)
                return c < 0;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// Directory entry names, naturally ordered so the result does not depend on readdir order.
// (readdir rather than std::filesystem: its non-throwing iterator ends the program when memory
// runs out, where this lets the caller's open fail.)
std::vector<std::string> SortedEntries(const std::string& dir) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirCloser> d(::opendir(dir.c_str()));
    if (!d)
        return names;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    return names;
}

// A legacy 8250 port slot exists for every ttyS the driver reserved, present or not. The
// serial core publishes the UART type in sysfs, so no device has to be opened (opening raises
// DTR/RTS on real hardware). Without that attribute, fall back to asking the device itself.
bool LegacyUartPresent(const std::string& sysfsDir, const std::string& node) {
    const std::string type = ReadAttribute(sysfsDir + "/type");
    if (!type.empty())
        return type.find_first_not_of("0123456789") == std::string::npos &&
               std::strtol(type.c_str(), nullptr, 10) != PORT_UNKNOWN;
    UniqueFd fd(::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return false;
    serial_struct info{};
    return ::ioctl(fd.get(), TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
}

bool IsHex4(const std::string& text) {
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The serial number goes into a '#'-separated identity text that also ends up in a list
// control: keep it printable and free of the separator.
std::string CleanSerial(const std::string& serial) {
    std::string out = serial;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x21 || u > 0x7e || c == '#')
            c = '_';
    }
    return out;
}

struct UsbIds {
    std::string vid, pid, serial; // lower-case hex; serial as cleaned for the identity
};

bool ReadUsbIds(const std::string& deviceDir, UsbIds& ids) {
    ids.vid = Lower(ReadAttribute(deviceDir + "/idVendor"));
    ids.pid = Lower(ReadAttribute(deviceDir + "/idProduct"));
    if (!IsHex4(ids.vid) || !IsHex4(ids.pid))
        return false;
    ids.serial = CleanSerial(ReadAttribute(deviceDir + "/serial"));
    return true;
}

// A sysfs USB device name as it may appear in an identity: "1-1", "2-1.4.3", never a path.
bool PlausibleUsbName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/:") == std::string::npos;
}

// The parts of an identity text "usb#vid_XXXX&pid_YYYY#SERIAL#SYSFSNAME" (the serial cannot
// hold '#', see CleanSerial): "XXXX&pid_YYYY", the serial, the sysfs name.
struct IdentityParts {
    std::string ids, serial, name;
};
std::optional<IdentityParts> SplitIdentity(const std::string& identity) {
    static const std::string head = "usb#vid_";
    if (identity.compare(0, head.size(), head) != 0)
        return std::nullopt;
    const auto hash2 = identity.find('#', head.size());
    const auto hash3 = hash2 == std::string::npos ? hash2 : identity.find('#', hash2 + 1);
    if (hash3 == std::string::npos)
        return std::nullopt;
    IdentityParts p{identity.substr(head.size(), hash2 - head.size()),
                    identity.substr(hash2 + 1, hash3 - hash2 - 1), identity.substr(hash3 + 1)};
    if (p.ids.size() != 13 || p.ids.compare(4, 5, "&pid_") != 0 || !PlausibleUsbName(p.name))
        return std::nullopt;
    return p;
}

// The path with every link resolved; empty when it does not lead anywhere.
std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string out = real;
    std::free(real);
    return out;
}

bool IsUsblpName(const std::string& name) {
    return name.size() > 2 && name.compare(0, 2, "lp") == 0 &&
           name.find_first_not_of("0123456789", 2) == std::string::npos;
}

} // namespace

std::string SysfsRoot() {
    return RootFromEnv("PORTWISE_SYSFS_ROOT", "/sys");
}
std::string DevRoot() {
    return RootFromEnv("PORTWISE_DEV_ROOT", "/dev");
}

void SortPortsByNumber(PortList& ports) {
    std::stable_sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) {
        const auto [pa, na] = SplitTrailingNumber(a);
        const auto [pb, nb] = SplitTrailingNumber(b);
        if (pa != pb)
            return pa < pb;
        return CompareNumbers(na, nb) < 0;
    });
}

void EnumComPorts(PortList& ports) {
    const std::string classDir = SysfsRoot() + "/class/tty";
    const std::string dev = DevRoot();
    PortList found;
    for (const std::string& name : SortedEntries(classDir)) {
        const std::string dir = classDir + "/" + name;
        // Virtual terminals, the console and ptmx have no parent device.
        if (!EntryPresent(dir + "/device"))
            continue;
        const std::string node = dev + "/" + name;
        if (name.compare(0, 4, "ttyS") == 0 && !LegacyUartPresent(dir, node))
            continue;
        found.push_back(node);
    }
    SortPortsByNumber(found);

    // Extra ports (ptys, rfcomm) follow the system's ports in the order they were given.
    if (const char* extra = std::getenv("PORTWISE_EXTRA_PORTS")) {
        std::string_view rest = extra;
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const std::string path(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
            if (!path.empty() && Exists(path) &&
                std::find(found.begin(), found.end(), path) == found.end())
                found.push_back(path);
        }
    }
    ports.insert(ports.end(), found.begin(), found.end());
}

void EnumLptPorts(PortList& ports) {
    const std::string dev = DevRoot();
    for (int n = 0; n < 20; ++n) {
        const std::string path = dev + "/lp" + std::to_string(n);
        // The lp driver lets one opener at a time in, so a port in use elsewhere fails here.
        // O_NONBLOCK skips the printer status check: an idle or switched-off printer's port
        // is still a port.
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (fd && IsDeviceNodeFd(fd.get()))
            ports.push_back(path);
    }
}

void EnumUsbDevicePaths(PortList& ports) {
    const std::string devices = SysfsRoot() + "/bus/usb/devices";
    for (const std::string& name : SortedEntries(devices)) {
        // Interfaces ("1-1:1.0") are not devices; root hubs ("usb1") stand for host
        // controllers, not for anything plugged in.
        if (!PlausibleUsbName(name) || name.compare(0, 3, "usb") == 0)
            continue;
        UsbIds ids;
        if (!ReadUsbIds(devices + "/" + name, ids))
            continue;
        ports.push_back("usb#vid_" + ids.vid + "&pid_" + ids.pid + "#" + ids.serial + "#" + name);
    }
}

std::vector<std::string> AcceptUsbPrinters(const PortList& usbPaths,
                                           std::map<int, std::string>& usbPathByNumber) {
    const auto has = [](const std::string& path, const char* a, const char* b) {
        return path.find(a) != std::string::npos && path.find(b) != std::string::npos;
    };
    usbPathByNumber.clear();
    std::vector<std::string> entries;
    for (const std::string& path : usbPaths) {
        if (!has(path, "vid_0483", "pid_5720") && !has(path, "vid_067b", "pid_2305"))
            continue;
        const int number = static_cast<int>(entries.size()) + 1;
        entries.push_back("USB" + std::to_string(number));
        usbPathByNumber[number] = path;
    }
    return entries;
}

std::string UsbDeviceKey(const std::string& identity) {
    const auto parts = SplitIdentity(identity);
    if (!parts || parts->serial.empty())
        return {};
    return "vid_" + parts->ids + "#" + parts->serial;
}

std::string UsbDeviceKeyOfTty(const std::string& devicePath) {
    // The tty's sysfs entry by the path's own name (ttyUSB0), else by the node it leads to.
    const std::string classDir = SysfsRoot() + "/class/tty/";
    std::string name = devicePath.substr(devicePath.rfind('/') + 1);
    if (!EntryPresent(classDir + name)) {
        const std::string target = RealPath(devicePath);
        name = target.substr(target.rfind('/') + 1);
    }
    std::string dir = RealPath(classDir + name + "/device");
    // Up from the serial port to the USB device that carries it.
    const std::string root = RealPath(SysfsRoot());
    while (!dir.empty() && !root.empty() && dir.size() > root.size() &&
           dir.compare(0, root.size(), root) == 0) {
        UsbIds ids;
        if (ReadUsbIds(dir, ids))
            return ids.serial.empty() ? std::string()
                                      : "vid_" + ids.vid + "&pid_" + ids.pid + "#" + ids.serial;
        dir.erase(dir.rfind('/'));
    }
    return {};
}

std::string UsbNodeForIdentity(const std::string& identity) {
    const auto parts = SplitIdentity(identity);
    if (!parts)
        return {};
    const std::string& ids = parts->ids;
    const std::string& serial = parts->serial;
    const std::string& name = parts->name;

    // The device must still be there and still be the same device: a port can be re-used.
    const std::string devices = SysfsRoot() + "/bus/usb/devices";
    UsbIds present;
    if (!ReadUsbIds(devices + "/" + name, present) || present.vid != ids.substr(0, 4) ||
        present.pid != ids.substr(9, 4) || present.serial != serial)
        return {};

    // usblp registers its node under the interface, class "usbmisc" (older kernels: "usb").
    const std::string dev = DevRoot();
    for (const std::string& entry : SortedEntries(devices)) {
        if (entry.size() <= name.size() + 1 || entry.compare(0, name.size(), name) != 0 ||
            entry[name.size()] != ':')
            continue;
        for (const char* cls : {"/usbmisc", "/usb"}) {
            for (const std::string& node : SortedEntries(devices + "/" + entry + cls)) {
                const std::string path = dev + "/usb/" + node;
                if (IsUsblpName(node) && Exists(path))
                    return path;
            }
        }
    }
    return {};
}
