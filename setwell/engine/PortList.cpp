/*
 * Builds the port list: the print system's device URIs for the local schemes, serial paths and
 * URIs from environment variables, and the USB printer's port when one is found. These are
 * filtered, freed of duplicates and sorted with numbers in value order, and an item is
 * preselected. FindNetworkPrinters runs the separate SNMP search and keeps only socket: URIs.
 */
#include "PortList.h"

#include "PrintSystem.h"
#include "UsbPrinterScan.h"

#include <algorithm>

PortKind KindOfPort(const QString& uri) {
    if (uri.startsWith(QStringLiteral("serial:"), Qt::CaseInsensitive))
        return PortKind::Serial;
    if (uri.startsWith(QStringLiteral("parallel:"), Qt::CaseInsensitive))
        return PortKind::Parallel;
    if (uri.startsWith(QStringLiteral("usb:"), Qt::CaseInsensitive))
        return PortKind::Usb;
    if (uri.startsWith(QStringLiteral("socket://"), Qt::CaseInsensitive))
        return PortKind::Network;
    return PortKind::Other;
}

QStringList LocalPortSchemes() {
    return {QStringLiteral("serial"), QStringLiteral("parallel"), QStringLiteral("usb")};
}

QStringList NetworkPortSchemes() {
    return {QStringLiteral("snmp")};
}

namespace {
// Text order, but a run of digits compares by its value.
bool NaturalLess(const QString& a, const QString& b) {
    // Where a run of digits ends.
    auto digitsEnd = [](const QString& s, qsizetype at) {
        while (at < s.size() && s[at].isDigit())
            ++at;
        return at;
    };
    // Skips leading zeros but keeps the run's last digit, so "000" still compares as "0".
    auto valueStart = [](const QString& s, qsizetype at, qsizetype end) {
        while (at + 1 < end && s[at] == u'0')
            ++at;
        return at;
    };
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype ei = digitsEnd(a, i), ej = digitsEnd(b, j);
            const qsizetype si = valueStart(a, i, ei), sj = valueStart(b, j, ej);
            const QStringView na = QStringView(a).sliced(si, ei - si);
            const QStringView nb = QStringView(b).sliced(sj, ej - sj);
            // After the zeros are stripped, a longer run is the larger number, and runs of equal
            // length compare by text. Example: "ttyS2" against "ttyS10" compares "2" with "10", so
            // ttyS2 sorts first.
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            i = ei;
            j = ej;
        } else if (a[i] != b[j]) {
            return a[i] < b[j];
        } else {
            ++i;
            ++j;
        }
    }
    // When one string runs out, the one with less left sorts first, so a prefix precedes its
    // longer forms.
    return a.size() - i < b.size() - j;
}
} // namespace

QStringList SortedPorts(const QStringList& uris, const QStringList& extraUris) {
    QStringList ports;
    // Only known schemes are kept from the print system; extra URIs below are kept whatever their
    // scheme, only empty ones skipped.
    for (const QString& uri : uris)
        if (KindOfPort(uri) != PortKind::Other && !ports.contains(uri))
            ports << uri;
    for (const QString& uri : extraUris)
        if (!uri.isEmpty() && !ports.contains(uri))
            ports << uri;
    std::sort(ports.begin(), ports.end(), NaturalLess);
    return ports;
}

int PreselectedPort(const QStringList& ports) {
    // -1 for an empty list; otherwise the first parallel port, or item 0 when there is none.
    if (ports.isEmpty())
        return -1;
    for (int i = 0; i < ports.size(); ++i)
        if (KindOfPort(ports[i]) == PortKind::Parallel)
            return i;
    return 0;
}

bool SerialSettingsApply(const QString& port) {
    return KindOfPort(port) == PortKind::Serial;
}

QStringList ExtraPorts() {
    QStringList ports;
    const QString extra = qEnvironmentVariable("PORTWISE_EXTRA_PORTS");
    // Example: "/dev/ttyX:/dev/ttyY" gives serial:/dev/ttyX and serial:/dev/ttyY; empty pieces are
    // dropped.
    for (const QString& path : extra.split(u':', Qt::SkipEmptyParts))
        ports << QStringLiteral("serial:") + path;
    return ports;
}

QStringList ExtraPortUris() {
    return qEnvironmentVariable("SETWELL_EXTRA_PORTS").split(u' ', Qt::SkipEmptyParts);
}

PortListResult FillPortList(PrintSystem& system) {
    PortListResult result;
    QStringList uris;
    // A failed query records the error but goes on, so the extras and the USB port still fill the
    // list.
    if (auto devices = system.DeviceUris(LocalPortSchemes()))
        uris = *devices;
    else
        result.error = system.LastError();
    uris << ExtraPorts();
    // The USB port is added only when FindUsbPrinter succeeds and the name found is not empty.
    if (FindUsbPrinter()) {
        const QString usb = GetUsbPortName(system);
        if (!usb.isEmpty())
            uris << usb;
    }
    result.ports = SortedPorts(uris, ExtraPortUris());
    result.selected = PreselectedPort(result.ports);
    return result;
}

QStringList FindNetworkPrinters(PrintSystem& system) {
    QStringList printers;
    // A failed search counts as an empty list; the result is still filtered to socket: URIs.
    for (const QString& uri : system.DeviceUris(NetworkPortSchemes()).value_or(QStringList()))
        if (KindOfPort(uri) == PortKind::Network)
            printers << uri;
    return SortedPorts(printers);
}
