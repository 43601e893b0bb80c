#pragma once
// How a person names a port, as the desktop's printer settings do: "Serial port 1 (/dev/ttyS0)",
// "USB: 80mm Series Printer (serial 11101800002)", "Network printer 192.0.2.10:9100",
// "Parallel port 1 (/dev/lp0)". The device URI stays what is installed; the name is shown.

#include <QString>

// The name of the port a device URI leads to; the URI itself for schemes without a name.
QString PortDisplayName(const QString& uri);

// The raw print port of network receipt printers, taken when a socket: URI gives none.
inline constexpr int kRawPrintPort = 9100;
