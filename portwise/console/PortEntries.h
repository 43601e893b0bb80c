#pragma once
// The console's port list as discovery finds it: the serial ports, the parallel ports, USB1 to
// USBn (the maker's USB printers) and last "Ethernet". The position of an entry decides its
// kind; a USB entry's number leads to its device's identity.
//
// Window thread; Qt Core.

#include "LinkTypes.h"

#include <QStringList>

#include <map>
#include <string>
#include <vector>

class PortEntries {
public:
    // Asks discovery afresh. A USB number keeps its last identity when fewer printers are there.
    void Refresh();

    const QStringList& Texts() const { return texts_; }
    const std::vector<std::string>& ComPortNames() const { return comPortNames_; }
    // The kind of the entry at index; previous for an index that is none of them.
    LinkKind KindAt(int index, LinkKind previous) const;
    // The identity of the USB printer an entry ("USB2") stands for; empty when none.
    std::string UsbIdentity(const QString& entry) const;
    // The entry of the USB printer with this identity; empty when it is not listed.
    QString UsbEntry(const std::string& identity) const;

private:
    QStringList texts_;
    std::vector<std::string> comPortNames_;
    int lptCount_ = 0;
    int usbCount_ = 0;
    std::map<int, std::string> usbPaths_; // entry number -> identity
};
