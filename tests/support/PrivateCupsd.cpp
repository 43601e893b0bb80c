#include "PrivateCupsd.h"

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
bool Connects(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}
} // namespace

int PrivateCupsd::FreeLoopbackPort() {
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

PrivateCupsd::PrivateCupsd() {
    const std::string r = dir_.path();
    for (const char* d : {"etc", "log", "spool/tmp", "cache", "state", "data/model"})
        MakeDirs(r + "/" + d);
    // Filters and backends run as lp and must reach the spool folder.
    chmod(r.c_str(), 0755);
    // The system's data files, but a model/ of our own for the driver store.
    for (const auto& e : fs::directory_iterator("/usr/share/cups"))
        if (e.path().filename() != "model")
            fs::create_symlink(e.path(), fs::path(r) / "data" / e.path().filename());
    WriteFileBytes(r + "/etc/cups-files.conf",
                   "ServerRoot " + r + "/etc\nStateDir " + r + "/state\nCacheDir " + r +
                       "/cache\nRequestRoot " + r + "/spool\nTempDir " + r +
                       "/spool/tmp\nDataDir " + r + "/data\nAccessLog " + r +
                       "/log/access_log\nErrorLog " + r + "/log/error_log\nPageLog " + r +
                       "/log/page_log\nPrintcap " + r +
                       "/etc/printcap\nUser lp\nGroup lp\nSystemGroup root\n");
    // A busy port (another test took it meanwhile) makes cupsd exit: try another one.
    for (int attempt = 0; attempt < 5 && !ok_; ++attempt)
        ok_ = start();
}

bool PrivateCupsd::start() {
    const std::string r = dir_.path();
    port_ = FreeLoopbackPort();
    if (port_ == 0)
        return false;
    WriteFileBytes(r + "/etc/cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port_) +
                                              "\n"
                                              "Browsing No\n"
                                              "WebInterface No\n"
                                              "DefaultAuthType None\n"
                                              "LogLevel debug\n"
                                              "<Location />\n"
                                              "  Order allow,deny\n"
                                              "  Allow all\n"
                                              "</Location>\n"
                                              "<Policy default>\n"
                                              "  <Limit All>\n"
                                              "    Order deny,allow\n"
                                              "  </Limit>\n"
                                              "</Policy>\n");
    cupsd_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{access("/usr/sbin/cupsd", X_OK) == 0 ? "/usr/sbin/cupsd" : "cupsd",
                                 "-f", "-c", r + "/etc/cupsd.conf", "-s",
                                 r + "/etc/cups-files.conf"},
        r + "/log/cupsd.out", r + "/log/cupsd.err");
    const bool up = WaitUntil(10000, [&] { return !cupsd_->running() || Connects(port_); });
    if (up && cupsd_->running())
        return true;
    cupsd_.reset();
    return false;
}

PrivateCupsd::~PrivateCupsd() = default; // ChildProcess ends cupsd by its PID
