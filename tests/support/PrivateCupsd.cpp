/*
 * Builds and starts a private cupsd inside a temp folder. The constructor makes the folder tree,
 * links the system's data files, assembles a ServerBin and writes cups-files.conf. It then puts
 * its own head lines in front of the Location and Policy sections of the stock configuration.
 * start() writes cupsd.conf with a Listen line for server_, launches cupsd and waits until it
 * either answers a connect or exits, and the constructor tries this up to five times. Connects is
 * the probe that start() polls, so server_ must be set before each start().
 */
#include "PrivateCupsd.h"

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// server: a socket path, or 127.0.0.1:PORT.
bool Connects(const std::string& server) {
    // An address that starts with '/' is taken as a Unix socket path. Anything else is read as
    // host:port, where only the number after the last colon is used and the host is always
    // loopback.
    const bool local = server.front() == '/';
    int fd = socket(local ? AF_UNIX : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = false;
    if (local) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // At most sizeof sun_path - 1 bytes are copied, so the zeroed struct keeps the path
        // terminated; a longer path is cut off.
        server.copy(a.sun_path, sizeof a.sun_path - 1);
        ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(std::stoi(server.substr(server.rfind(':') + 1))));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // The probe only needs to know whether a connect was accepted, so the socket is closed either
    // way.
    close(fd);
    return ok;
}
} // namespace

void PrivateCupsd::MakeServerBin(const std::string& bin) {
    // The system's backends, helpers and filters, each a link; the build's filters beside them
    // as copies: cupsd runs only filters that root owns and nobody else may write.
    const fs::path system = kSystemServerBin;
    // Creates bin and bin/filter first, so the links and copies below have somewhere to go.
    MakeDirs(bin + "/filter");
    // filter is skipped here because it gets a real folder of its own below instead of one link to
    // the system's folder.
    for (const auto& e : fs::directory_iterator(system))
        if (e.path().filename() != "filter")
            fs::create_symlink(e.path(), fs::path(bin) / e.path().filename());
    for (const auto& e : fs::directory_iterator(system / "filter"))
        fs::create_symlink(e.path(), fs::path(bin) / "filter" / e.path().filename());
    for (const std::string& filter : BuildFilters()) {
        const fs::path to = fs::path(bin) / "filter" / fs::path(filter).filename();
        fs::copy_file(filter, to, fs::copy_options::overwrite_existing);
        // 0755 leaves the copy writable by its owner only, as the comment above requires of
        // filters.
        fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    }
}

std::vector<std::string> PrivateCupsd::BuildFilters() {
#ifdef SETWELL_FILTERS
    std::vector<std::string> filters;
    // SETWELL_FILTERS is a colon-separated list of paths; each piece becomes one entry, in order.
    std::istringstream list(SETWELL_FILTERS);
    for (std::string path; std::getline(list, path, ':');)
        filters.push_back(path);
    return filters;
#else
    return {};
#endif
}

int PrivateCupsd::FreeLoopbackPort() {
    // Binding port 0 lets the kernel choose a free port, which getsockname reads back; 0 is
    // returned if any step fails. The socket is closed before returning, so the port is only free,
    // not held, which is why the constructor retries.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

std::string PrivateCupsd::AccessSections(const std::string& config) {
    std::istringstream in(config);
    std::string out, line;
    // While inside a section, this holds the closing tag that ends it. Only tags at the very start
    // of a line open or close a section, and every line from the opening to the closing tag is
    // copied, both included.
    const char* closing = nullptr;
    while (std::getline(in, line)) {
        if (!closing) {
            if (line.rfind("<Location", 0) == 0)
                closing = "</Location>";
            else if (line.rfind("<Policy", 0) == 0)
                closing = "</Policy>";
        }
        if (closing) {
            out += line + "\n";
            if (line.rfind(closing, 0) == 0)
                closing = nullptr;
        }
    }
    return out;
}

PrivateCupsd::PrivateCupsd(Auth auth, const std::string& extraConfig) {
    const std::string r = dir_.path();
    for (const char* d : {"etc", "log", "spool/tmp", "cache", "state", "data/model"})
        MakeDirs(r + "/" + d);
    // Filters and backends run as lp and must reach the spool folder; other users the socket.
    chmod(r.c_str(), 0755);
    // The system's data files, but a model/ of our own for the driver store.
    for (const auto& e : fs::directory_iterator("/usr/share/cups"))
        if (e.path().filename() != "model")
            fs::create_symlink(e.path(), fs::path(r) / "data" / e.path().filename());
    MakeServerBin(r + "/bin");
    WriteFileBytes(r + "/etc/cups-files.conf",
                   "ServerRoot " + r + "/etc\nStateDir " + r + "/state\nCacheDir " + r +
                       "/cache\nRequestRoot " + r + "/spool\nTempDir " + r +
                       "/spool/tmp\nDataDir " + r + "/data\nAccessLog " + r +
                       "/log/access_log\nErrorLog " + r + "/log/error_log\nPageLog " + r +
                       "/log/page_log\nPrintcap " + r + "/etc/printcap\nServerBin " + r +
                       "/bin\nUser lp\nGroup lp\nSystemGroup root\n");
    const std::string stock = ReadFileBytes(kStockConfig);
    const std::string policy = AccessSections(stock);
    std::string authType = "None";
    if (auth == Auth::Stock) {
        // The stock file's own choice (Debian: Basic, which the socket turns into PeerCred).
        authType = "Basic";
        // The value runs from just after the 17 characters of "\nDefaultAuthType " to the end of
        // that line. For example, a stock line "DefaultAuthType Basic" gives "Basic"; without such
        // a line, Basic stays.
        const auto at = stock.find("\nDefaultAuthType ");
        if (at != std::string::npos) {
            const auto begin = at + 17;
            authType = stock.substr(begin, stock.find('\n', begin) - begin);
        }
    }
    // This check comes after the folder is built, so on this return ok_ stays false and no cupsd
    // is started.
    if (policy.find("<Policy default>") == std::string::npos)
        return; // no stock policy: the test cannot run as it should
    const std::string head = "Browsing No\nWebInterface No\nDefaultAuthType " + authType +
                             "\nLogLevel debug\n" + extraConfig;
    // Over TCP a port taken meanwhile by another test makes cupsd exit: try another one.
    for (int attempt = 0; attempt < 5 && !ok_; ++attempt) {
        // Each of the at most five attempts picks the address again: the socket path is the same
        // every time, while a TCP port is a fresh free one.
        if (auth == Auth::Stock) {
            server_ = r + "/cups.sock";
        } else {
            const int port = FreeLoopbackPort();
            server_ = "127.0.0.1:" + std::to_string(port);
        }
        ok_ = start(head, policy);
    }
}

bool PrivateCupsd::start(const std::string& head, const std::string& policy) {
    const std::string r = dir_.path();
    // Listen comes first, then the head lines (extraConfig included), then the stock access
    // sections verbatim.
    WriteFileBytes(r + "/etc/cupsd.conf", "Listen " + server_ + "\n" + head + policy);
    // The cupsd in /usr/sbin is used when it is executable, otherwise the name is looked up in
    // PATH. -f keeps it in the foreground as this child process, and -c and -s point it at the
    // private configuration files.
    cupsd_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{access("/usr/sbin/cupsd", X_OK) == 0 ? "/usr/sbin/cupsd" : "cupsd",
                                 "-f", "-c", r + "/etc/cupsd.conf", "-s",
                                 r + "/etc/cups-files.conf"},
        r + "/log/cupsd.out", r + "/log/cupsd.err");
    // Stops waiting, after at most 20 s, as soon as cupsd has exited or its address accepts a
    // connection; only a cupsd still running counts as started.
    const bool up = WaitUntil(20000, [&] { return !cupsd_->running() || Connects(server_); });
    if (up && cupsd_->running())
        return true;
    // Resetting ends a cupsd that never answered and drops one that exited, so pid() reports -1
    // after a failed start.
    cupsd_.reset();
    return false;
}

PrivateCupsd::~PrivateCupsd() = default; // ChildProcess ends cupsd by its PID
