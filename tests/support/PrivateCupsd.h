#pragma once
// A private cupsd for one test: every folder (configuration, state, cache, spool, logs, a data
// folder whose model/ is the driver store, and a ServerBin whose filter/ holds the build's
// filters beside the system's) lives in a temp folder, and it is ended by its PID when the
// object goes. The system's CUPS is never touched.
//
// It runs with the distribution's own access policy (the Location and Policy sections of the
// cups-daemon package's stock cupsd.conf) and is reached, as on a desktop, through a Unix
// socket in its folder, so CUPS checks who asks exactly as it would for a user: root passes
// (peer credentials, SystemGroup root), anyone else is refused administration.

#include "Process.h"
#include "TempDir.h"

#include <memory>
#include <string>
#include <vector>

class PrivateCupsd {
public:
    // How administration is authorised: the stock default (Basic: peer credentials over the
    // socket), or with authentication off (None: by the requesting-user-name of each request),
    // reached over loopback TCP as a print server on the network is, where no peer credentials
    // can stand in for a missing name.
    enum class Auth { Stock, None };

    // extraConfig: more cupsd.conf lines (benchmarks: "LogTimeFormat usecs").
    explicit PrivateCupsd(Auth auth = Auth::Stock, const std::string& extraConfig = {});
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    bool ok() const { return ok_; }
    // Its process (a test may end it to see what its clients do then).
    int pid() const { return cupsd_ ? cupsd_->pid() : -1; }
    // For CUPS_SERVER: the path of its socket, or 127.0.0.1:PORT with Auth::None.
    std::string server() const { return server_; }
    // For CUPS_DATADIR: the private data folder (the system's files, its own model/).
    std::string dataDir() const { return dir_.file("data"); }
    std::string modelDir() const { return dir_.file("data/model"); }
    std::string errorLog() const { return dir_.file("log/error_log"); }
    std::string root() const { return dir_.path(); }
    // Its cups-files.conf (cupsfilter -c reads it: the private ServerBin and data folder).
    std::string filesConf() const { return dir_.file("etc/cups-files.conf"); }

    // Where the stock policy is taken from: the package's pristine copy, which no local edit of
    // /etc/cups/cupsd.conf changes.
    static constexpr const char* kStockConfig = "/usr/share/cups/cupsd.conf.default";
    // The Location and Policy sections of a cupsd.conf text, verbatim.
    static std::string AccessSections(const std::string& config);

    // A loopback TCP port that was free a moment ago.
    static int FreeLoopbackPort();

    static constexpr const char* kSystemServerBin = "/usr/lib/cups";
    // The filters this build makes (empty when it makes none).
    static std::vector<std::string> BuildFilters();
    // A ServerBin at bin: the system's backends, helpers and filters, and the build's filters.
    static void MakeServerBin(const std::string& bin);

private:
    bool start(const std::string& head, const std::string& policy);

    TempDir dir_;
    std::string server_;
    std::unique_ptr<ChildProcess> cupsd_;
    bool ok_ = false;
};
