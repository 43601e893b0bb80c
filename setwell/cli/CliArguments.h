#pragma once
// setwell-cli's command line, read into a plain value. No I/O here.

#include "ComSettings.h"
#include "PrinterSeries.h"

#include <QString>
#include <QStringList>
#include <optional>

struct CliArguments {
    enum class Command { Help, Ports, Install, Count, Remove };
    Command command = Command::Help;
    std::optional<PrinterSeries> series;
    QString port;                      // --port URI
    bool usb = false;                  // --usb
    std::optional<ComSettings> serial; // --serial
    bool makeDefault = false;          // --default
    QString error;                     // set when the line is not usable
};

// args without the program name.
CliArguments ParseCliArguments(const QStringList& args);
