#pragma once
// A private cupsd for one test: every folder (configuration, state, cache, spool, logs and a
// data folder whose model/ is the driver store) lives in a temp folder; it listens on
// 127.0.0.1 at a free port only, and is ended by its PID when the object goes. The system's
// CUPS is never touched.

#include "Process.h"
#include "TempDir.h"

#include <memory>
#include <string>

class PrivateCupsd {
public:
    PrivateCupsd();
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    bool ok() const { return ok_; }
    int port() const { return port_; }
    // For CUPS_SERVER: "127.0.0.1:PORT" (TCP: over the local socket cupsGetPPD fails).
    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
    // For CUPS_DATADIR: the private data folder (the system's files, its own model/).
    std::string dataDir() const { return dir_.file("data"); }
    std::string modelDir() const { return dir_.file("data/model"); }
    std::string errorLog() const { return dir_.file("log/error_log"); }
    std::string root() const { return dir_.path(); }

    // A loopback TCP port that was free a moment ago.
    static int FreeLoopbackPort();

private:
    bool start();

    TempDir dir_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> cupsd_;
    bool ok_ = false;
};
