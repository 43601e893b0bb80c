#pragma once
// The driverless way: Setwell's printer application (setwell-printer-app) holds the printer, and
// CUPS gets an IPP Everywhere queue on the application's loopback address. Plain rules here:
// where the application is, which of its drivers a series takes, how a Setwell port is named
// as the application's device, and whether a CUPS queue is such a driverless queue.

#include "PrinterSeries.h"

#include <QString>
#include <optional>

// The application as its systemd unit runs it: as root, on localhost, at PAPPL's port for user
// 0 (8000 plus the user id modulo 1000).
constexpr int kPrinterAppPort = 8000;
QString DefaultPrinterAppUri(); // "ipp://localhost:8000"

// Whether the text is an application address Setwell takes: ipp://HOST:PORT with a loopback
// host (localhost, 127.x.y.z, [::1]) and nothing after the port. Setwell adds printers only to
// an application on this computer, which is reached without authentication.
bool IsPrinterAppUri(const QString& uri);

// The application's driver of a series row ("setwell_80mm").
QString PrinterAppDriver(const PrinterSeries& row);

// The application's device URI of a Setwell port. The URIs are the same for socket:,
// serial: (same line settings) and parallel:; the maker's USB printer (CUPS' usb://...?serial=N)
// becomes usblp://N. Empty when the port has no form there (a usb: URI without serial number).
QString PrinterAppDeviceUri(const QString& port);

// The printer's IPP address in the application: appUri + "/ipp/print/" + name.
QString PrinterAppPrinterUri(const QString& appUri, const QString& name);

// A CUPS queue's device URI that leads to a printer of an application on this computer: the
// application's address (as IsPrinterAppUri takes it) and the printer's name there.
struct AppPrinterRef {
    QString appUri;
    QString name;
};
std::optional<AppPrinterRef> AppPrinterOfQueue(const QString& deviceUri);

// Whether a printer's make and model (a CUPS queue's, or the application's own) is the series
// named seriesName ("80mm Series Printer"): the application says "VK 80mm Series Printer", and
// CUPS' driverless queue adds its own words after that.
bool IsSeriesModel(const QString& makeAndModel, const QString& seriesName);
