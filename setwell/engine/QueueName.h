#pragma once
// Printer names become CUPS queue names through this one function, and every name comparison
// of the engine works on names made by it (or, to find what earlier versions installed, by
// LegacyQueueName). The display name (printer-info) keeps the original.

#include <QString>

// A name a user can type in any shell command (lp -d, lpstat -p, lpoptions -p) without quotes:
// letters and digits of any script, '_', '-', '.' and '+' stay; every run of other characters
// (blanks, parentheses, quotes, '/', '#', '@', ...) becomes one '_', none at the end, and a
// leading '-' (an option to every command) becomes '_'.
// "80mm Series Printer (Copy 1)" gives "80mm_Series_Printer_Copy_1".
QString QueueName(const QString& printerName);

// The queue name earlier versions made: only what CUPS refuses (blanks, control characters, '/',
// '\\', '?', '#', quotes, '@') became '_', one each, so copies were named
// "80mm_Series_Printer_(Copy_1)". Used only to find such queues.
QString LegacyQueueName(const QString& printerName);

// CUPS takes queue names of at most 127 bytes; a longer one is an error, never cut short.
constexpr int kMaxQueueNameBytes = 127;
bool QueueNameFits(const QString& queueName);
