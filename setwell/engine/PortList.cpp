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
    return PortKind::Other;
}

QStringList LocalPortSchemes() {
    return {QStringLiteral("serial"), QStringLiteral("parallel"), QStringLiteral("usb")};
}

QStringList SortedPorts(const QStringList& uris, const QStringList& extraUris) {
    QStringList ports;
    for (const QString& uri : uris)
        if (KindOfPort(uri) != PortKind::Other && !ports.contains(uri))
            ports << uri;
    for (const QString& uri : extraUris)
        if (!uri.isEmpty() && !ports.contains(uri))
            ports << uri;
    std::sort(ports.begin(), ports.end());
    return ports;
}

int PreselectedPort(const QStringList& ports) {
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
    if (auto devices = system.DeviceUris(LocalPortSchemes()))
        uris = *devices;
    else
        result.error = system.LastError();
    uris << ExtraPorts();
    if (FindUsbPrinter()) {
        const QString usb = GetUsbPortName(system);
        if (!usb.isEmpty())
            uris << usb;
    }
    result.ports = SortedPorts(uris, ExtraPortUris());
    result.selected = PreselectedPort(result.ports);
    return result;
}
