#pragma once
// The port list of the port page: device URIs of the local schemes, sorted.
// "COM" ports are serial: URIs, "LPT" parallel:, "USB" usb:.

#include <QString>
#include <QStringList>

class PrintSystem;

enum class PortKind { Serial, Parallel, Usb, Other };
PortKind KindOfPort(const QString& uri);

// The schemes asked for; the only ones the list ever holds.
QStringList LocalPortSchemes();

// Keeps the URIs of the local schemes and every extra URI, without duplicates, in sorted order.
QStringList SortedPorts(const QStringList& uris, const QStringList& extraUris = {});
// The item selected first: the first parallel: port, else 0; -1 for an empty list.
int PreselectedPort(const QStringList& ports);
// The serial lists are enabled only while a serial: port is selected.
bool SerialSettingsApply(const QString& port);

// Test and extra device paths from PORTWISE_EXTRA_PORTS (colon-separated, as Portwise takes
// them), each offered as a serial: port.
QStringList ExtraPorts();
// Extra device URIs of any scheme from SETWELL_EXTRA_PORTS (separated by blanks), offered as
// they are: a network printer (socket://HOST:9100) or a try-out printer on loopback.
QStringList ExtraPortUris();

struct PortListResult {
    QStringList ports;
    int selected = -1;
    QString error; // set when the print system could not be asked (the list then holds the rest)
};
// The print system's devices of the local schemes, the extra ports and the maker's USB printer
// when it is present, sorted, with the preselected item.
PortListResult FillPortList(PrintSystem& system);
