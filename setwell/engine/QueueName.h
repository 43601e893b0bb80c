#pragma once
// Printer names become CUPS queue names through this one function, and every name comparison
// of the engine works on names made by it. The display name (printer-info) keeps the original.

#include <QString>

// CUPS refuses blanks, control characters, '/', '\\', '?', '#', '\'' and '"' in queue names and
// ends a name at '@': each of them becomes '_'. Other characters (also non-ASCII) stay.
QString QueueName(const QString& printerName);

// CUPS takes queue names of at most 127 bytes; a longer one is an error, never cut short.
constexpr int kMaxQueueNameBytes = 127;
bool QueueNameFits(const QString& queueName);
