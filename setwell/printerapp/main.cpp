// setwell-printer-app: the receipt printer series as IPP Everywhere printers, so that CUPS,
// phones, tablets and other computers print to them with no driver. Built on PAPPL: its
// sub-commands, web interface, job queue and raster pipeline, with the receipt driver's own
// code behind.

#include "LocalPorts.h"
#include "ReceiptDrivers.h"
#include "ReceiptPrinting.h"
#include "StatusWatch.h"

#include <pappl/pappl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Serves as the PAPPL system name, the folder name under /var/spool or the state folder, and the
// prefix of error messages.
constexpr const char* kName = "setwell-printer-app";
// Printing and the web pages stay on this machine unless the administrator shares them.
constexpr const char* kDefaultListen = "localhost";
// Passed to papplSystemCreate unchanged when no server-port option is given.
constexpr int kDefaultPort = 0; // PAPPL picks 8000 + the user id (modulo 1000)
// Big enough for a receipt picture at 203 dpi, small enough for a small shop computer.
constexpr std::size_t kMaxImageBytes = 64u * 1024 * 1024;
// Longest side in pixels of an image PAPPL will decode, applied to width and height alike together
// with kMaxImageBytes.
constexpr int kMaxImageSide = 8192;

// Reorders the arguments so every lookup reads Option(n, options, name); nullptr when the option
// is absent, as with cupsGetOption.
const char* Option(int n, cups_option_t* options, const char* name) {
    return cupsGetOption(name, n, options);
}

// Makes one folder level, readable by the owner only; an existing path counts as success so a
// restart does not fail. Parents are not made, which is why SpoolFolder builds each level in turn.
bool MakeFolder(const std::string& path) {
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// root: /var/spool/setwell-printer-app; a user: $XDG_STATE_HOME (~/.local/state)/....d.
std::string SpoolFolder() {
    // Root uses the system spool; an empty result makes MakeSystem pass nullptr for the spool
    // folder.
    if (getuid() == 0) {
        const std::string spool = std::string("/var/spool/") + kName;
        return MakeFolder(spool) ? spool : std::string();
    }
    std::string state;
    // Only absolute paths are taken: XDG_STATE_HOME first, else HOME plus /.local/state; with
    // neither, no folder.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/')
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        state = std::string(home) + "/.local/state";
    else
        return {};
    // When the state folder lies under HOME, ~/.local is made first; e.g. HOME=/home/a gives
    // /home/a/.local, /home/a/.local/state, then /home/a/.local/state/setwell-printer-app.d.
    if (const char* home = std::getenv("HOME"); home && state.rfind(home, 0) == 0)
        MakeFolder(std::string(home) + "/.local");
    if (!MakeFolder(state))
        return {};
    const std::string spool = state + "/" + kName + ".d";
    return MakeFolder(spool) ? spool : std::string();
}

// Absent and unrecognised values, "warn" among them, give the warning level.
pappl_loglevel_t LogLevel(const char* value) {
    if (!value)
        return PAPPL_LOGLEVEL_WARN;
    if (!std::strcmp(value, "fatal"))
        return PAPPL_LOGLEVEL_FATAL;
    if (!std::strcmp(value, "error"))
        return PAPPL_LOGLEVEL_ERROR;
    if (!std::strcmp(value, "info"))
        return PAPPL_LOGLEVEL_INFO;
    if (!std::strcmp(value, "debug"))
        return PAPPL_LOGLEVEL_DEBUG;
    return PAPPL_LOGLEVEL_WARN;
}

// Starts from multiple queues, web interface, web log and web security, then applies each
// comma-separated word of server-options in order.
pappl_soptions_t ServerOptions(const char* value) {
    pappl_soptions_t o = PAPPL_SOPTIONS_MULTI_QUEUE | PAPPL_SOPTIONS_WEB_INTERFACE |
                         PAPPL_SOPTIONS_WEB_LOG | PAPPL_SOPTIONS_WEB_SECURITY;
    for (const char* v = value; v && *v;) {
        const char* end = std::strchr(v, ',');
        // A word runs to the next comma or the end, e.g. "raw-socket,no-tls" gives "raw-socket"
        // then "no-tls"; unknown and empty words change nothing.
        const std::string word(v, end ? static_cast<std::size_t>(end - v) : std::strlen(v));
        if (word == "no-web-interface")
            o &= ~static_cast<pappl_soptions_t>(PAPPL_SOPTIONS_WEB_INTERFACE);
        else if (word == "raw-socket")
            o |= PAPPL_SOPTIONS_RAW_SOCKET;
        else if (word == "web-network")
            o |= PAPPL_SOPTIONS_WEB_NETWORK;
        else if (word == "web-remote")
            o |= PAPPL_SOPTIONS_WEB_REMOTE;
        else if (word == "no-tls")
            o |= PAPPL_SOPTIONS_NO_TLS;
        else if (word == "dnssd-host")
            o |= PAPPL_SOPTIONS_DNSSD_HOST;
        // After the last word end is null, which ends the loop.
        v = end ? end + 1 : nullptr;
    }
    return o;
}

// The system callback papplMainloop calls to build the server from the -o options; returning
// nullptr stops before any system exists. The port is checked first, so a bad value fails before
// folders are made.
pappl_system_t* MakeSystem(int n, cups_option_t* options, void*) {
    int port = kDefaultPort;
    if (const char* v = Option(n, options, "server-port")) {
        char* end = nullptr;
        const long p = std::strtol(v, &end, 10);
        // strtol has to consume the whole string and give 0 to 65535, so "80x" and "70000" are
        // both refused.
        if (*end || p < 0 || p > 65535) {
            std::fprintf(stderr, "%s: Bad server-port value \"%s\".\n", kName, v);
            return nullptr;
        }
        port = static_cast<int>(p);
    }
    std::string spool;
    // An explicit spool-directory is used as given and no default folder is made.
    const char* spoolOption = Option(n, options, "spool-directory");
    if (!spoolOption)
        spool = SpoolFolder();
    // Advertises the printers under the _print and _universal DNS-SD subtypes; the spool string
    // lives until the function returns, so its c_str() is valid for the call.
    pappl_system_t* system = papplSystemCreate(
        ServerOptions(Option(n, options, "server-options")), kName, port, "_print,_universal",
        spoolOption     ? spoolOption
        : spool.empty() ? nullptr
                        : spool.c_str(),
        Option(n, options, "log-file"), LogLevel(Option(n, options, "log-level")),
        Option(n, options, "auth-service"), false);
    if (!system)
        return nullptr;
    if (const char* v = Option(n, options, "admin-group"))
        papplSystemSetAdminGroup(system, v);
    if (const char* v = Option(n, options, "server-hostname"))
        papplSystemSetHostName(system, v);
    // With private-server set, no listeners are added here.
    if (!Option(n, options, "private-server")) {
        const char* listen = Option(n, options, "listen-hostname");
        // "*" shares the printers on every network the computer is on.
        papplSystemAddListeners(system, listen && !std::strcmp(listen, "*") ? nullptr
                                        : listen                            ? listen
                                                                            : kDefaultListen);
    }
    papplSystemSetMaxImageSize(system, kMaxImageBytes, kMaxImageSide, kMaxImageSide);
    // No texts of our own (.strings resources): PAPPL up to 1.4.8 adds
    // printer-strings-languages-supported to the printer again on every Get-Printer-Attributes
    // once there are any, so the printer's attributes would grow with each client. The web
    // page names the receipt options by their IPP names. The footer is looked up in the page's
    // language, which reads a null key without one.
    papplSystemSetFooterHTML(system, "Setwell receipt printers");
    // DetectFormat types unnamed data, so ESC/POS and plain text reach the raw path or the text
    // filter.
    papplSystemSetMIMECallback(system, DetectFormat, nullptr);
    // Both filters produce kEscPosFormat, the printer's own format, so text and PNG jobs go
    // through the driver's ESC/POS code and not PAPPL's generic path.
    papplSystemAddMIMEFilter(system, "text/plain", kEscPosFormat, PrintTextFile, nullptr);
    papplSystemAddMIMEFilter(system, "image/png", kEscPosFormat, PrintPngFile, nullptr);
    auto& drivers = ReceiptDriverList();
    // The same driver list main passes to papplMainloop, with DriverForDevice matching found
    // devices to drivers, StartStatusWatch run as each printer is created, and SetUpDriver filling
    // each printer's driver data.
    papplSystemSetPrinterDrivers(system, static_cast<int>(drivers.size()), drivers.data(),
                                 DriverForDevice, StartStatusWatch, SetUpDriver, nullptr);
    return system;
}

// Usage callback for papplMainloop; kName fills both usage lines.
void Usage(void*) {
    std::printf(
        "Usage: %s SUB-COMMAND [OPTIONS] [FILES]\n"
        "       %s [OPTIONS] [FILES]\n"
        "\n"
        "The receipt printers of the 80 mm, 76 mm, 57 mm and 58 mm series as IPP\n"
        "Everywhere printers: CUPS, phones and other computers print to them with no\n"
        "driver.\n"
        "\n"
        "Sub-commands:\n"
        "  add PRINTER      add a printer (-d DRIVER -v DEVICE-URI)\n"
        "  autoadd          add the maker's printers that are plugged in\n"
        "  cancel           cancel one or more jobs\n"
        "  default          set or show the default printer\n"
        "  delete           delete a printer\n"
        "  devices          list the printers on the local ports and the network\n"
        "  drivers          list the drivers (one per series)\n"
        "  jobs             list jobs\n"
        "  modify           change a printer\n"
        "  options          list the options a printer takes\n"
        "  printers         list printers\n"
        "  server           run the server\n"
        "  shutdown         stop the server\n"
        "  status           show the server's status\n"
        "  submit           print files\n"
        "\n"
        "Options:\n"
        "  --help               show this help\n"
        "  --version            show the version\n"
        "  -a                   cancel all jobs (cancel)\n"
        "  -d PRINTER           the printer\n"
        "  -j JOB-ID            the job (cancel)\n"
        "  -m DRIVER            the driver (add, modify)\n"
        "  -n COPIES            copies (submit)\n"
        "  -o NAME=VALUE        an option: cut-when=job|page|none, cut-kind, cut-feed,\n"
        "                       trim-top, trim-bottom, blank-gap, drawer-when,\n"
        "                       drawer-pin, drawer-pulse, code-page, text-font;\n"
        "                       for the server: listen-hostname (default localhost;\n"
        "                       '*' shares the printers on the network), server-port\n"
        "                       (default 8000 plus\n"
        "                       the user id modulo 1000), log-level, log-file, auth-service\n"
        "  -u URI               the server or printer's URI\n"
        "  -v DEVICE-URI        socket://HOST:9100, serial:/dev/ttyUSB0?baud=9600+\n"
        "                       bits=8+parity=none+stop=1+flow=rtscts, parallel:/dev/lp0\n"
        "                       or usblp://SERIAL-NUMBER\n"
        "\n"
        "Raw ESC/POS prints unchanged as document-format application/vnd.escpos.\n",
        kName, kName);
}

} // namespace

// Registers the local port schemes before papplMainloop, so any sub-command, not only the server,
// can use device URIs of those schemes; MakeSystem runs only when papplMainloop has to create the
// server itself.
int main(int argc, char** argv) {
    AddLocalPortSchemes();
    auto& drivers = ReceiptDriverList();
    return papplMainloop(argc, argv, SETWELL_VERSION, nullptr, static_cast<int>(drivers.size()),
                         drivers.data(), DriverForDevice, SetUpDriver, nullptr, nullptr, MakeSystem,
                         Usage, nullptr);
}
