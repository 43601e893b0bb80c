/*
 * Lists USB devices from a sysfs tree, picks out the maker's printer by its identity text, and
 * chooses the port a queue should use for it. ScanUsbDevices builds each device's identity from
 * its idVendor, idProduct and serial attributes, and PrinterNode adds the usblp node when one is
 * bound. FindMakersPrinter takes both roots from the environment and returns the first match in
 * name order, which FindUsbPrinter and GetUsbPortName both go by.
 */
#include "UsbPrinterScan.h"

#include "PrintSystem.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace {
// Gives empty when the file is missing or unreadable; at most 256 bytes are read, and the trailing
// newline is trimmed away.
QString ReadAttribute(const QDir& dir, const char* name) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.read(256)).trimmed();
}

// An empty variable counts as unset, so an exported but empty root still gives the fallback.
QString Root(const char* variable, const char* fallback) {
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

// The usblp node of a device: an interface folder NAME:C.I holds usbmisc/lpN (usb/lpN on old
// kernels).
QString PrinterNode(const QDir& devices, const QString& name, const QString& devRoot) {
    // Device 1-1's interfaces are folders such as 1-1:1.0; the colon in the pattern keeps
    // 1-1.2:1.0 out. The first interface in name order that holds a node wins.
    const QStringList interfaces = devices.entryList({name + QStringLiteral(":*")},
                                                     QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& iface : interfaces) {
        for (const char* sub : {"usbmisc", "usb"}) {
            QDir d(devices.filePath(iface + u'/' + QLatin1String(sub)));
            const QStringList nodes = d.entryList(
                {QStringLiteral("lp*")}, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
            // The node is named again under devRoot, so usbmisc/lp0 and usb/lp0 both give
            // DEVROOT/usb/lp0.
            if (!nodes.isEmpty())
                return QDir(devRoot).filePath(QStringLiteral("usb/") + nodes.first());
        }
    }
    return {};
}

std::optional<UsbDevice> FindMakersPrinter() {
    const auto devices =
        ScanUsbDevices(Root("PORTWISE_SYSFS_ROOT", "/sys"), Root("PORTWISE_DEV_ROOT", "/dev"));
    for (const auto& d : devices)
        if (IsMakersUsbPrinter(d))
            return d;
    return std::nullopt;
}
} // namespace

std::vector<UsbDevice> ScanUsbDevices(const QString& sysfsRoot, const QString& devRoot) {
    std::vector<UsbDevice> found;
    const QDir devices(QDir(sysfsRoot).filePath(QStringLiteral("bus/usb/devices")));
    const QStringList names = devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (name.contains(u':'))
            continue; // an interface, not a device
        const QDir dev(devices.filePath(name));
        const QString vid = ReadAttribute(dev, "idVendor");
        const QString pid = ReadAttribute(dev, "idProduct");
        if (vid.isEmpty() || pid.isEmpty())
            continue;
        UsbDevice d;
        d.sysfsName = name;
        // The whole text is lower-cased, serial included, so IsMakersUsbPrinter compares with its
        // lower-case constants; a device without a serial leaves that field empty.
        d.identity = QStringLiteral("usb#vid_%1&pid_%2#%3#%4")
                         .arg(vid, pid, ReadAttribute(dev, "serial"), name)
                         .toLower();
        d.printerNode = PrinterNode(devices, name, devRoot);
        found.push_back(d);
    }
    return found;
}

bool IsMakersUsbPrinter(const UsbDevice& device) {
    // Both the id part and the serial must appear as substrings.
    const QString id = device.identity.toLower();
    return id.contains(QLatin1String(kMakersUsbIds)) &&
           id.contains(QLatin1String(kMakersUsbSerial));
}

bool FindUsbPrinter() {
    return FindMakersPrinter().has_value();
}

QString UsbPortNameFor(const UsbDevice& device, const QStringList& usbUris) {
    // Only a usb: URI carrying this serial is taken, the first in list order.
    const QString serial = QStringLiteral("serial=") + QLatin1String(kMakersUsbSerial);
    for (const QString& uri : usbUris)
        if (uri.startsWith(QStringLiteral("usb:"), Qt::CaseInsensitive) &&
            uri.contains(serial, Qt::CaseInsensitive))
            return uri;
    if (!device.printerNode.isEmpty())
        return QStringLiteral("parallel:") + device.printerNode;
    return {};
}

QString GetUsbPortName(PrintSystem& system) {
    const auto device = FindMakersPrinter();
    if (!device)
        return {};
    // A failed query counts as no URIs, leaving the parallel: node or empty.
    const auto uris = system.DeviceUris({QStringLiteral("usb")});
    return UsbPortNameFor(*device, uris.value_or(QStringList()));
}
