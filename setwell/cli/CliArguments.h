#pragma once
// setwell-cli's command line, read into a plain value. No I/O here.

#include "ComSettings.h"
#include "PrinterSeries.h"

#include <QString>
#include <QStringList>
#include <optional>

struct CliArguments {
    // Usage: no arguments at all. Help: -h/--help/help, for topic.
    enum class Command { Usage, Help, Version, Ports, Install, Count, Remove, Doctor };
    Command command = Command::Usage;
    QString topic; // Help: a command, or empty for the whole program; with error: the command
    std::optional<PrinterSeries> series;
    QString port;                      // --port URI
    bool usb = false;                  // --usb
    std::optional<ComSettings> serial; // --serial
    bool makeDefault = false;          // --default
    bool driverless = false;           // --driverless
    QString printerApp;                // --printer-app URI
    QStringList queues;                // doctor: the queues named
    bool fix = false;                  // doctor --fix
    bool json = false;                 // doctor --json
    QString error;                     // set when the line is not usable
};

// args without the program name.
CliArguments ParseCliArguments(const QStringList& args);
