/*
 * Adds three device schemes to PAPPL, serial:, parallel: and usblp:, each with its own list and
 * open callbacks and a shared close, read and write. Listing walks /dev, or sysfs for usblp, under
 * roots that environment variables can override. Opening turns the URI into a /dev path and stores
 * a heap Port with the descriptor as PAPPL device data, which ClosePort frees. A usblp URI names a
 * printer by USB serial number and is resolved to its current node at each open, so a queue
 * follows the printer to whatever node it gets.
 */
#include "LocalPorts.h"

#include <pappl/pappl.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each read waits up to two seconds for data before failing.
constexpr int kReadWaitMs = 2000;   // an answer to a status question comes at once
// This limit applies to each wait for the port to take more data, not to a whole job.
constexpr int kWriteWaitMs = 60000; // a printer that holds the line (paper end) for long
// Only USB printers with this vendor and product pair, and a serial number, are listed as usblp
// devices.
constexpr const char* kMakersVendor = "0483";
constexpr const char* kMakersProduct = "5720";

struct Baud {
    int value;
    speed_t speed;
};
// ParseSerialUri accepts only these rates, and ApplyLine maps a rate to its termios constant
// through the same table.
constexpr Baud kBauds[] = {{1200, B1200},   {2400, B2400},     {4800, B4800},
                           {9600, B9600},   {19200, B19200},   {38400, B38400},
                           {57600, B57600}, {115200, B115200}, {230400, B230400}};

// The variable's value when it is set and non-empty, else the fallback. This lets the scans run on
// a copied tree.
std::string Root(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    return v && *v ? v : fallback;
}

// Reads only the first line, trimming trailing newline, CR and spaces; a missing file gives an
// empty string.
std::string ReadAttribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// One USB printer with a usblp node.
struct UsbPrinter {
    std::string serial, node, info, deviceId;
};

// In sysfs, interface entries contain a colon, such as 1-2:1.0, and the part before it is the
// device folder with idVendor, serial and the like. For example, 1-2:1.0/usbmisc/lp0 yields device
// 1-2 and node /dev/usb/lp0.
std::vector<UsbPrinter> ScanUsbPrinters() {
    std::vector<UsbPrinter> found;
    const fs::path devices = fs::path(Root("PORTWISE_SYSFS_ROOT", "/sys")) / "bus/usb/devices";
    const fs::path dev = Root("PORTWISE_DEV_ROOT", "/dev");
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(devices, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find(':') == std::string::npos)
            continue; // a device; its interfaces hold the node
        for (const char* sub : {"usbmisc", "usb"}) {
            std::error_code ec2;
            for (const auto& node : fs::directory_iterator(entry.path() / sub, ec2)) {
                const std::string lp = node.path().filename().string();
                if (lp.rfind("lp", 0) != 0)
                    continue;
                const fs::path device = devices / name.substr(0, name.find(':'));
                UsbPrinter p;
                p.serial = ReadAttribute(device / "serial");
                p.node = (dev / "usb" / lp).string();
                const std::string vendor = ReadAttribute(device / "idVendor");
                const std::string product = ReadAttribute(device / "idProduct");
                const std::string maker = ReadAttribute(device / "manufacturer");
                const std::string model = ReadAttribute(device / "product");
                p.info = (maker.empty() ? "USB printer" : maker) + " " + model + " (USB " + vendor +
                         ":" + product + ", " + p.serial + ")";
                // The interface's IEEE 1284 id is used when present; otherwise one is built from
                // the maker, model and serial, with ESC/POS as the command set.
                p.deviceId = ReadAttribute(entry.path() / "ieee1284_id");
                if (p.deviceId.empty())
                    p.deviceId =
                        "MFG:" + maker + ";MDL:" + model + ";CMD:ESC/POS;SN:" + p.serial + ";";
                // The vendor, product and serial filter runs after the record is built, so other
                // printers are read but dropped.
                if (vendor == kMakersVendor && product == kMakersProduct && !p.serial.empty())
                    found.push_back(p);
            }
        }
    }
    return found;
}

// The open port of a device.
struct Port {
    int fd = -1;
};

Port* PortOf(pappl_device_t* device) {
    return static_cast<Port*>(papplDeviceGetData(device));
}

// O_NOCTTY keeps a serial port from becoming the process's controlling terminal. The new Port
// belongs to the device until ClosePort.
bool OpenPath(pappl_device_t* device, const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        papplDeviceError(device, "Cannot open %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    papplDeviceSetData(device, new Port{fd});
    return true;
}

// Null device data means nothing is open. Data is reset to null, so a second close does nothing.
void ClosePort(pappl_device_t* device) {
    Port* port = PortOf(device);
    if (!port)
        return;
    close(port->fd);
    delete port;
    papplDeviceSetData(device, nullptr);
}

// Polls first, so the read cannot block: no data within kReadWaitMs gives -1, and EINTR is
// retried. Otherwise it returns read's own result, which may be 0 or fewer bytes than asked.
ssize_t ReadPort(pappl_device_t* device, void* buffer, size_t bytes) {
    Port* port = PortOf(device);
    if (!port)
        return -1;
    pollfd p{port->fd, POLLIN, 0};
    int n;
    while ((n = poll(&p, 1, kReadWaitMs)) < 0 && errno == EINTR) {
    }
    if (n <= 0 || !(p.revents & POLLIN))
        return -1;
    ssize_t got;
    while ((got = read(port->fd, buffer, bytes)) < 0 && errno == EINTR) {
    }
    return got;
}

// Loops until every byte is written, advancing past partial writes and retrying EINTR and EAGAIN.
// It returns the full count, or -1 after reporting through papplDeviceError.
ssize_t WritePort(pappl_device_t* device, const void* buffer, size_t bytes) {
    Port* port = PortOf(device);
    if (!port)
        return -1;
    const char* data = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < bytes) {
        pollfd p{port->fd, POLLOUT, 0};
        const int ready = poll(&p, 1, kWriteWaitMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // Covers a timeout and a port reporting error, hang-up or an invalid descriptor.
        if (ready <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            papplDeviceError(device, "The printer took no data for %d s.", kWriteWaitMs / 1000);
            return -1;
        }
        const ssize_t n = write(port->fd, data + done, bytes - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0) {
            papplDeviceError(device, "Cannot write to the printer: %s", std::strerror(errno));
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(bytes);
}

// Puts the port in raw mode and then sets the line from SerialLine. A rate not in kBauds falls
// back to 9600; 57600, for example, maps to B57600.
bool ApplyLine(int fd, const SerialLine& line, std::string* error) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        *error = std::string("not a serial port: ") + std::strerror(errno);
        return false;
    }
    cfmakeraw(&t);
    speed_t speed = B9600;
    for (const Baud& b : kBauds)
        if (b.value == line.baud)
            speed = b.speed;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    // Size, parity, stop bits and hardware flow control are cleared before being set, so no
    // earlier setting of the port survives. Any bit count other than 7 gives 8 bits.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD | (line.bits == 7 ? CS7 : CS8);
    // 'E' sets PARENB alone, 'O' adds PARODD, and 'N' leaves parity off.
    if (line.parity != 'N')
        t.c_cflag |= PARENB | (line.parity == 'O' ? PARODD : 0);
    if (line.stop == 2)
        t.c_cflag |= CSTOPB;
    // Software flow flags are cleared first, so Flow::None ends with neither kind of flow control.
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (line.flow == SerialLine::Flow::RtsCts)
        t.c_cflag |= CRTSCTS;
    else if (line.flow == SerialLine::Flow::XonXoff)
        t.c_iflag |= IXON | IXOFF;
    // A read returns once at least one byte has arrived, with no inter-byte timer; ReadPort's poll
    // supplies the time limit.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        *error = std::string("cannot set the line: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Parses, opens, then sets the line. If the line cannot be set, the port is closed, so no
// descriptor or Port is left behind.
bool OpenSerial(pappl_device_t* device, const char* uri, const char*) {
    const auto line = ParseSerialUri(uri);
    if (!line) {
        papplDeviceError(device, "Bad serial URI \"%s\".", uri);
        return false;
    }
    if (!OpenPath(device, line->path))
        return false;
    std::string error;
    if (!ApplyLine(PortOf(device)->fd, *line, &error)) {
        papplDeviceError(device, "%s: %s", line->path.c_str(), error.c_str());
        ClosePort(device);
        return false;
    }
    return true;
}

bool OpenParallel(pappl_device_t* device, const char* uri, const char*) {
    const std::string u = uri;
    const std::string prefix = "parallel:";
    std::string path = u.substr(prefix.size());
    while (path.rfind("//", 0) == 0)
        path.erase(0, 1);
    if (path.rfind("/dev/", 0) != 0) {
        papplDeviceError(device, "Bad parallel URI \"%s\".", uri);
        return false;
    }
    return OpenPath(device, path);
}

bool OpenUsblp(pappl_device_t* device, const char* uri, const char*) {
    const std::string serial = std::string(uri).substr(std::strlen("usblp://"));
    const std::string node = UsblpNodeForSerial(serial);
    if (node.empty()) {
        papplDeviceError(device, "The USB printer %s is not plugged in.", serial.c_str());
        return false;
    }
    return OpenPath(device, node);
}

// Offers each port with a default line of 9600 baud, 8 bits, no parity, 1 stop bit and RTS/CTS. A
// callback returning true ends the listing, and the function then returns true.
bool ListSerial(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t, void*) {
    // USB serial adapters only: the machine's own ttyS ports are consoles more often than
    // printers, and are named by hand.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Root("PORTWISE_DEV_ROOT", "/dev"), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("ttyUSB", 0) != 0 && name.rfind("ttyACM", 0) != 0)
            continue;
        const std::string uri = "serial:" + e.path().string() +
                                "?baud=9600+bits=8+parity=none+"
                                "stop=1+flow=rtscts";
        const std::string info = "Serial port " + name;
        if (cb(info.c_str(), uri.c_str(), "", data))
            return true;
    }
    return false;
}

// Matches lp followed by a digit: lp0 is offered, while lp and lpx are not.
bool ListParallel(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t, void*) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Root("PORTWISE_DEV_ROOT", "/dev"), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("lp", 0) != 0 || name.size() < 3 || !std::isdigit(name[2]))
            continue;
        const std::string uri = "parallel:" + e.path().string();
        const std::string info = "Parallel port " + name;
        if (cb(info.c_str(), uri.c_str(), "", data))
            return true;
    }
    return false;
}

// Offers one entry per matching printer, passing its IEEE 1284 id along.
bool ListUsblp(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t, void*) {
    for (const UsbPrinter& p : ScanUsbPrinters()) {
        const std::string uri = "usblp://" + p.serial;
        if (cb(p.info.c_str(), uri.c_str(), p.deviceId.c_str(), data))
            return true;
    }
    return false;
}

} // namespace

// For example, "serial:/dev/ttyUSB0?baud=19200+parity=even" gives path /dev/ttyUSB0, baud 19200
// and parity E, with other fields at the SerialLine defaults. The path must start with /dev/ and
// contain no "..". Options are split on + or &, and any pair without "=", unknown key or unknown
// value makes the whole URI nullopt.
std::optional<SerialLine> ParseSerialUri(const std::string& uri) {
    const std::string prefix = "serial:";
    if (uri.rfind(prefix, 0) != 0)
        return std::nullopt;
    std::string rest = uri.substr(prefix.size());
    while (rest.rfind("//", 0) == 0)
        rest.erase(0, 1);
    SerialLine line;
    const auto q = rest.find('?');
    line.path = rest.substr(0, q);
    if (line.path.rfind("/dev/", 0) != 0 || line.path.find("..") != std::string::npos)
        return std::nullopt;
    std::string options = q == std::string::npos ? "" : rest.substr(q + 1);
    std::size_t at = 0;
    while (at < options.size()) {
        std::size_t end = options.find_first_of("+&", at);
        if (end == std::string::npos)
            end = options.size();
        const std::string pair = options.substr(at, end - at);
        at = end + 1;
        const auto eq = pair.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        const std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
        char* stop = nullptr;
        const long n = std::strtol(value.c_str(), &stop, 10);
        // A value counts as a number only if it is non-empty and strtol consumed all of it, so
        // "9600x" does not.
        const bool number = !value.empty() && *stop == '\0';
        if (key == "baud") {
            bool known = false;
            for (const Baud& b : kBauds)
                known = known || (number && b.value == n);
            if (!known)
                return std::nullopt;
            line.baud = static_cast<int>(n);
        } else if (key == "bits") {
            if (!number || (n != 7 && n != 8))
                return std::nullopt;
            line.bits = static_cast<int>(n);
        } else if (key == "stop") {
            if (!number || (n != 1 && n != 2))
                return std::nullopt;
            line.stop = static_cast<int>(n);
        } else if (key == "parity") {
            if (value == "none")
                line.parity = 'N';
            else if (value == "even")
                line.parity = 'E';
            else if (value == "odd")
                line.parity = 'O';
            else
                return std::nullopt;
        } else if (key == "flow") {
            if (value == "none")
                line.flow = SerialLine::Flow::None;
            else if (value == "rtscts" || value == "hard" || value == "hardware")
                line.flow = SerialLine::Flow::RtsCts;
            else if (value == "xonxoff" || value == "soft" || value == "software")
                line.flow = SerialLine::Flow::XonXoff;
            else
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return line;
}

// Returns the node of the first scanned printer with that serial, or an empty string when none is
// plugged in.
std::string UsblpNodeForSerial(const std::string& serial) {
    for (const UsbPrinter& p : ScanUsbPrinters())
        if (p.serial == serial)
            return p.node;
    return {};
}

void AddLocalPortSchemes() {
    // PAPPL adds its own schemes (socket, file, usb) on its first look at a URI, unless a
    // scheme was added before: look first.
    papplDeviceIsSupported("socket://localhost");
    // All three schemes share ClosePort, ReadPort and WritePort; only their list and open
    // callbacks differ.
    papplDeviceAddScheme("serial", PAPPL_DEVTYPE_SERIAL, ListSerial, OpenSerial, ClosePort,
                         ReadPort, WritePort, nullptr, nullptr);
    papplDeviceAddScheme("parallel", PAPPL_DEVTYPE_CUSTOM_LOCAL, ListParallel, OpenParallel,
                         ClosePort, ReadPort, WritePort, nullptr, nullptr);
    papplDeviceAddScheme("usblp", PAPPL_DEVTYPE_USB, ListUsblp, OpenUsblp, ClosePort, ReadPort,
                         WritePort, nullptr, nullptr);
}
