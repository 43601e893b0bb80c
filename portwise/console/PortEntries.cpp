/*
 * Builds the console's port list in a fixed order (serial ports, parallel ports, accepted USB
 * printers, then the network entry) and answers questions about it by position. Refresh must run
 * first: KindAt reads the counts it records. UsbIdentity and UsbEntry go through the
 * number-to-identity map that Refresh hands to AcceptUsbPrinters.
 */
#include "PortEntries.h"

#include "PortDiscovery.h"
#include "PortwiseTexts.h"
#include "SerialSettings.h"

#include <QFile>

void PortEntries::Refresh() {
    texts_.clear();
    comPortNames_.clear();
    EnumComPorts(comPortNames_);
    for (const std::string& name : comPortNames_)
        texts_ << QFile::decodeName(name.c_str());

    PortList lpt;
    EnumLptPorts(lpt);
    lptCount_ = static_cast<int>(lpt.size());
    for (const std::string& name : lpt)
        texts_ << QFile::decodeName(name.c_str());

    PortList usb;
    EnumUsbDevicePaths(usb);
    const std::vector<std::string> usbEntries = AcceptUsbPrinters(usb, usbPaths_);
    usbCount_ = static_cast<int>(usbEntries.size());
    for (const std::string& entry : usbEntries)
        texts_ << QString::fromStdString(entry);

    texts_ << PortwiseTexts::Ethernet();
}

// The ranges are cumulative. With 2 serial, 1 parallel and 1 USB entry, indexes 0-1 are Serial, 2
// is Parallel, 3 is Usb and 4, the last, is Network. A negative index, or one past the end,
// returns previous.
LinkKind PortEntries::KindAt(int i, LinkKind previous) const {
    const int com = static_cast<int>(comPortNames_.size());
    if (i >= 0 && i < com)
        return LinkKind::Serial;
    if (i >= 0 && i < com + lptCount_)
        return LinkKind::Parallel;
    if (i >= 0 && i < com + lptCount_ + usbCount_)
        return LinkKind::Usb;
    if (i == texts_.size() - 1)
        return LinkKind::Network;
    return previous;
}

std::string PortEntries::UsbIdentity(const QString& entry) const {
    // "USB%d": the number after the first three characters.
    const int n = static_cast<int>(LeadingDecimal(entry.mid(3).toStdString()));
    const auto it = usbPaths_.find(n);
    return it != usbPaths_.end() ? it->second : std::string();
}

QString PortEntries::UsbEntry(const std::string& identity) const {
    for (const auto& [n, path] : usbPaths_)
        if (path == identity && n <= usbCount_)
            return QStringLiteral("USB%1").arg(n);
    return {};
}
