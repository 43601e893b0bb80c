#pragma once
// The port list of the port page: device URIs of the local schemes, and the network receipt
// printers CUPS discovers (socket:), sorted. "COM" ports are serial: URIs, "LPT" parallel:,
// "USB" usb:. The page shows each by its name (PortNames.h).

#include <QString>
#include <QStringList>

class PrintSystem;

enum class PortKind { Serial, Parallel, Usb, Network, Other };
PortKind KindOfPort(const QString& uri);

// The backends asked for the local ports.
QStringList LocalPortSchemes();
// The backend asked for network printers: CUPS' SNMP search, which reports socket: URIs (as
// lpinfo -v shows them). It searches the machine's own networks, nothing else.
QStringList NetworkPortSchemes();

// Keeps the URIs of the local schemes, socket: URIs and every extra URI, without duplicates,
// sorted with their numbers in order (ttyS2 before ttyS10).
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
// The network receipt printers the print system finds (socket: URIs). A search that fails
// finds none: the local ports and a typed address still serve.
QStringList FindNetworkPrinters(PrintSystem& system);
