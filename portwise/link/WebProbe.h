#pragma once
// Asks a network printer's web server for its start page before a print connection is made.

#include <string>

struct WebProbeResult {
    bool ok = false;     // final status was 200
    long httpStatus = 0; // final HTTP status, 0 when no answer came
    std::string error; // what went wrong when no answer came (our words; libcurl's for rare cases)
    bool timedOut = false; // the server took longer than its bounds
    int connectErrno = 0;  // why the connection failed (ECONNREFUSED, EHOSTUNREACH, ...), or 0
};

// GET http://ADDRESS/ with the printer's four header lines; connect bound 3 s, 2 s each for
// sending and for the answer's head; redirects followed; the body is not read. ADDRESS must be a
// dotted IPv4 address (anything else fails without a request). Blocks the calling thread.
// Thread-safe. Shows and logs nothing.
WebProbeResult ProbeWebServerDetailed(const std::string& addressText);

// True exactly when the final status is 200.
bool ProbeWebServer(const std::string& addressText);
