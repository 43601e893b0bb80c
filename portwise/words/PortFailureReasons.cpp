/*
 * Turns a failed open or a lost link into a user-facing text. WhyOpenFailed reads the link's last
 * open failure and dispatches on its step. The device, busy and web server steps go to helpers
 * that ask the system for more: stat and the group database give the owning group, and
 * FindPortHolder gives the holding program. WhyLost maps the errno of a lost link, and any errno
 * without a case of its own is described by strerror.
 */
#include "PortFailureReasons.h"

#include "PortHolder.h"
#include "PortwiseTexts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <vector>

namespace {

QString Path(const std::string& path) {
    // Paths are decoded with QFile::decodeName, the file name encoding.
    return QFile::decodeName(path.c_str());
}

// The group that may open a node (dialout for serial ports, lp for printers); empty for root's
// or when it has no name.
QString GroupOf(const std::string& path) {
    struct stat st {};
    // A failed stat and group 0 both give an empty name, which selects the message without a
    // group.
    if (::stat(path.c_str(), &st) != 0 || st.st_gid == 0)
        return {};
    // getgrgid_r writes the group's strings into this buffer; an entry larger than 4096 bytes
    // makes it fail, and the name stays empty.
    std::vector<char> buf(4096);
    group g{};
    group* found = nullptr;
    if (::getgrgid_r(st.st_gid, &g, buf.data(), buf.size(), &found) != 0 || !found)
        return {};
    return QString::fromLocal8Bit(found->gr_name);
}

QString Busy(const std::string& path) {
    // When a holder is found, the message names its program and pid; otherwise it is the plain
    // busy text.
    if (const auto holder = FindPortHolder(path))
        return PortwiseTexts::PortBusyHeldBy(QString::fromLocal8Bit(holder->program.c_str()),
                                             holder->pid);
    return PortwiseTexts::PortBusy();
}

QString DeviceFailed(const std::string& path, int err) {
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return PortwiseTexts::NoSuchDevice(Path(path));
    case EBUSY:
    case EWOULDBLOCK:
        return Busy(path);
    case EACCES:
    case EPERM: {
        const QString group = GroupOf(path);
        return group.isEmpty() ? PortwiseTexts::PermissionDeniedNoGroup(Path(path))
                               : PortwiseTexts::PermissionDenied(Path(path), group);
    }
    case ENOTTY:
        return PortwiseTexts::NotASerialDevice(Path(path));
    default:
        return PortwiseTexts::SystemError(Path(path), ErrnoText(err));
    }
}

QString WebServerFailed(const WebProbeResult& probe, const QString& address) {
    // A status with no error text is reported as that status, ahead of any timeout or errno.
    if (probe.httpStatus != 0 && probe.error.empty())
        return PortwiseTexts::WebServerStatus(address, probe.httpStatus);
    // The timeout flag and ETIMEDOUT both read as timed out.
    if (probe.timedOut || probe.connectErrno == ETIMEDOUT)
        return PortwiseTexts::WebServerTimedOut(address);
    switch (probe.connectErrno) {
    case ECONNREFUSED:
        return PortwiseTexts::WebServerNothing(address);
    case EHOSTUNREACH:
    case ENETUNREACH:
        return PortwiseTexts::NoRoute(address);
    default:
        return PortwiseTexts::WebServerFailed(address, QString::fromStdString(probe.error));
    }
}

} // namespace

QString ErrnoText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

QString WhyOpenFailed(const CommonUtils& link, const std::string& address, int tcpPort) {
    using Step = LinkOpenFailure::Step;
    const LinkOpenFailure& f = link.LastOpenFailure();
    switch (f.step) {
    case Step::None:
    case Step::Resources:
        return PortwiseTexts::NoResources();
    case Step::Device:
        return DeviceFailed(f.path, f.err);
    case Step::Locked:
        return Busy(f.path);
    case Step::NotSerial:
        return PortwiseTexts::NotASerialDevice(Path(f.path));
    case Step::NotDevice:
        return PortwiseTexts::NotADeviceNode(Path(f.path));
    case Step::Settings:
        // An err of 0 gives an empty reason.
        return PortwiseTexts::SettingsRefused(f.err ? ErrnoText(f.err) : QString());
    case Step::Speed:
        return PortwiseTexts::SpeedRefused(f.askedBaud, f.takenBaud);
    case Step::NoPrinter:
        return PortwiseTexts::UsbPrinterMissing();
    case Step::Address:
        return PortwiseTexts::BadAddress(QString::fromStdString(address));
    case Step::WebServer:
        return WebServerFailed(link.LastWebProbe(), QString::fromStdString(address));
    case Step::Connect:
        // The connect errno picks the text: refused and timed out name the print port, no route
        // names the address, and anything else gives the port with strerror's text.
        switch (f.err) {
        case ECONNREFUSED:
            return PortwiseTexts::PrintPortRefused(tcpPort);
        case ETIMEDOUT:
            return PortwiseTexts::PrintPortTimedOut(tcpPort);
        case EHOSTUNREACH:
        case ENETUNREACH:
            return PortwiseTexts::NoRoute(QString::fromStdString(address));
        default:
            return PortwiseTexts::PrintPortFailed(tcpPort, ErrnoText(f.err));
        }
    }
    // Reached only for a step value that no case names.
    return PortwiseTexts::NoResources();
}

QString WhyLost(LinkKind kind, int err) {
    switch (err) {
    case 0:
        // err 0 is a hang-up: a USB link is said to be unplugged, any other kind hung up.
        return kind == LinkKind::Usb ? PortwiseTexts::LostUnplugged() : PortwiseTexts::LostHungUp();
    case ENODEV:
    case ENXIO:
    case ENOENT:
        return PortwiseTexts::LostRemoved();
    case EIO:
        return PortwiseTexts::LostIoError();
    case ECONNRESET:
        return PortwiseTexts::LostReset();
    case ETIMEDOUT:
        return PortwiseTexts::LostTimedOut();
    case EPIPE:
    case ENOTCONN:
        return PortwiseTexts::LostBroken();
    default:
        // Any other errno is shown as strerror's text alone.
        return ErrnoText(err);
    }
}
