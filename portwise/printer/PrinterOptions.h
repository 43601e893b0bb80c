#pragma once
// The command line of portwise-printer, parsed into a plain value. Pure: no I/O.

#include "WireLine.h"

#include <optional>
#include <string>
#include <vector>

struct PrinterOptions {
    bool pty = false; // serve a pty pair made by the printer (the default without --tcp)
    std::string link; // stable link to the pty; empty: $XDG_RUNTIME_DIR/portwise/printerN
    bool tcp = false; // serve the print port and the web server on address
    std::string address;
    int tcpPort = 9100;
    int webPort = 80;         // 0: no web server
    int webStatus = 200;      // what the web server answers to GET /
    int paperMm = 80;         // 80 (576 dots) or 58 (384 dots)
    std::string outDir;       // empty: the user's cache folder
    long flushAfterMs = 1000; // silence that ends a receipt; 0: only cuts end receipts
    long maxLengthMm = 2000;  // a receipt longer than this ends as though cut
    long idleTimeoutS = 60;   // a print connection silent this long is closed; 0: never
    long paceBaud = 0;        // 0: unpaced
    bool echo = false;
    bool paperEnd = false;
    bool paperNearEnd = false;
    bool coverOpen = false;
    bool render = true;
    // The pty's line as a printer on a wire has it (--baud, --stop-bits); none: whatever the
    // host sets.
    std::optional<WireLine> line;
};

enum class PrinterCommand { Run, Help, Version, BadOptions };

struct PrinterOptionsResult {
    PrinterCommand command = PrinterCommand::Run;
    PrinterOptions options;
    std::string error; // for BadOptions: what was wrong
};

PrinterOptionsResult ParsePrinterOptions(const std::vector<std::string>& args);

// Paper width in dots for the paper in millimetres.
int PaperDots(int paperMm);
