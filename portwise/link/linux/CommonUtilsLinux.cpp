// The link object on Linux, kind by kind: termios serial ports, /dev/lp parallel ports, usblp
// nodes and TCP. Each open makes a LinkSession (LinkSession_p.h) and starts its workers
// (LinkWorkers_p.h); closing stops them without waiting for them.
#include "CommonUtils.h"

#include "DeviceNode_p.h"
#include "LinkSession_p.h"
#include "LinkWorkers_p.h"
#include "PortDiscovery.h"
#include "SerialSettings.h"
#include "SerialTermios_p.h"
#include "UniqueFd.h"
#include "WebProbe.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Step = LinkOpenFailure::Step;

// Opens a serial device for this program alone: an exclusive tty and an advisory lock, so two
// programs (or two windows) never talk to one port at once. Says why when it cannot.
UniqueFd OpenSerialDevice(const std::string& path, LinkOpenFailure& why) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        why = {Step::Device, errno, path};
        return fd;
    }
    termios t{};
    if (::tcgetattr(fd.get(), &t) != 0) {
        why = {Step::NotSerial, errno, path};
        return UniqueFd();
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        why = {Step::Locked, errno, path};
        return UniqueFd();
    }
    ::ioctl(fd.get(), TIOCEXCL);
    return fd;
}

// Opens a parallel or USB printer node without blocking (a printer that is off or out of paper
// must not hang the owner); refuses anything that is not a device node.
UniqueFd OpenPrinterNode(const std::string& path, int access, LinkOpenFailure& why) {
    UniqueFd fd(::open(path.c_str(), access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        why = {Step::Device, errno, path};
    else if (!IsDeviceNodeFd(fd.get())) {
        why = {Step::NotDevice, 0, path};
        return UniqueFd();
    }
    return fd;
}

// The baud rate a termios speed stands for; 0 for none known.
int SpeedToBaud(speed_t speed) {
    for (int baud :
         {50,     75,     110,     134,     150,     200,     300,     600,     1200,    1800,
          2400,   4800,   9600,    19200,   38400,   57600,   115200,  230400,  460800,  500000,
          576000, 921600, 1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000}) {
        speed_t s{};
        if (BaudToSpeed(baud, s) && s == speed)
            return baud;
    }
    return 0;
}

void SetModemLine(int fd, int line, bool on) {
    // Fails with ENOTTY on ptys, which have no modem lines; that is not an error.
    ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

} // namespace

bool IsReadableUsbIdentity(const std::string& identity) {
    return identity.find("vid_0483") != std::string::npos &&
           identity.find("pid_5720") != std::string::npos;
}

CommonUtils::CommonUtils() : liveWorkers_(std::make_shared<std::atomic<int>>(0)) {}

CommonUtils::~CommonUtils() {
    ClosePort();
}

void CommonUtils::RetireSession() {
    if (!session_)
        return;
    session_->Stop();
    session_->Close();
    // No worker writes after Close: the counts are final.
    closedQueued_ = session_->queued;
    closedPassed_ = session_->passed;
    session_.reset();
}

uint64_t CommonUtils::QueuedBytes() const {
    return session_ ? session_->queued.load() : closedQueued_;
}

uint64_t CommonUtils::PassedBytes() const {
    return session_ ? session_->passed.load() : closedPassed_;
}

void CommonUtils::ClosePort() {
    RetireSession();
    kind_ = LinkKind::None;
    usbReadable_ = false;
}

template <typename Open> bool CommonUtils::GuardedOpen(Open open) noexcept {
    openFailure_ = {};
    try {
        ClosePort();
        if (open())
            return true;
    } catch (...) {
        openFailure_ = {};
    }
    ClosePort();
    if (openFailure_.step == Step::None)
        openFailure_.step = Step::Resources; // what the open could not get was memory or a thread
    return false;
}

bool CommonUtils::Fail(LinkOpenFailure::Step step, int err, const std::string& path) {
    openFailure_ = {step, err, path};
    return false;
}

bool CommonUtils::OpenComPort(std::shared_ptr<LinkSink> owner, const std::string& devicePath,
                              int baudRate, char parity, int dataBits, int stopBits,
                              int flowControl, uint32_t eventMask, int dtrControl, int rtsControl) {
    return GuardedOpen([&] {
        return OpenSerial(std::move(owner), devicePath, baudRate, parity, dataBits, stopBits,
                          flowControl, eventMask, dtrControl, rtsControl);
    });
}

bool CommonUtils::OpenComPortDirect(const std::string& devicePath,
                                    const std::string& settingsText) {
    return GuardedOpen([&] { return OpenSerialDirect(devicePath, settingsText); });
}

bool CommonUtils::OpenLptPort(std::shared_ptr<LinkSink> owner, const std::string& devicePath) {
    return GuardedOpen([&] { return OpenParallel(std::move(owner), devicePath); });
}

bool CommonUtils::OpenUsbPort(std::shared_ptr<LinkSink> owner, const std::string& identity) {
    return GuardedOpen([&] { return OpenUsb(std::move(owner), identity); });
}

bool CommonUtils::OpenNetPort(std::shared_ptr<LinkSink> owner, const std::string& address,
                              int port) {
    return GuardedOpen([&] { return OpenNetwork(std::move(owner), address, port); });
}

bool CommonUtils::OpenSerial(std::shared_ptr<LinkSink> owner, const std::string& devicePath,
                             int baudRate, char parity, int dataBits, int stopBits, int flowControl,
                             uint32_t eventMask, int dtrControl, int rtsControl) {
    auto s = NewSession(LinkKind::Serial, std::move(owner));
    if (!s)
        return false;
    s->eventMask = eventMask;

    s->dev = OpenSerialDevice(devicePath, openFailure_);
    if (!s->dev)
        return false;
    const int fd = s->dev.get();
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return Fail(Step::NotSerial, errno, devicePath);
    SerialLineConfig c;
    c.baudRate = baudRate;
    c.parity = parity;
    c.dataBits = dataBits;
    c.stopBits = stopBits;
    c.xonXoff = flowControl == 1;
    c.rtsCts = flowControl != 0 && flowControl != 1;
    if (!ApplySerialLineConfig(t, c))
        return Fail(Step::Settings, 0, devicePath);
    if (::tcsetattr(fd, TCSANOW, &t) != 0)
        return Fail(Step::Settings, errno, devicePath);
    // A tty driver that cannot do a rate runs at one it can and says so when asked back.
    struct stat st {};
    termios back{};
    if (::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && ::tcgetattr(fd, &back) == 0 &&
        cfgetospeed(&back) != cfgetospeed(&t)) {
        Fail(Step::Speed, 0, devicePath);
        openFailure_.askedBaud = baudRate;
        openFailure_.takenBaud = SpeedToBaud(cfgetospeed(&back));
        return false;
    }
    SetModemLine(fd, TIOCM_DTR, (dtrControl & 3) != 0);
    if (!c.rtsCts)
        SetModemLine(fd, TIOCM_RTS, (rtsControl & 3) != 0);
    // Stale input is dropped; output is not, since on this platform a finished write may still
    // be on its way (the previous owner's last request, or ours before a reopen).
    ::tcflush(fd, TCIFLUSH);
    int m = 0;
    s->modemLines = ::ioctl(fd, TIOCMGET, &m) == 0;
    return Adopt(std::move(s), true);
}

bool CommonUtils::OpenSerialDirect(const std::string& devicePath, const std::string& settingsText) {
    const SerialSettings direct = DirectSerialSettings(settingsText);
    auto s = NewSession(LinkKind::Serial, nullptr);
    if (!s)
        return false;
    s->dev = OpenSerialDevice(devicePath, openFailure_);
    if (!s->dev)
        return false;
    termios t{};
    if (::tcgetattr(s->dev.get(), &t) != 0)
        return Fail(Step::NotSerial, errno, devicePath);
    SerialLineConfig c;
    c.baudRate = direct.baudRate;
    c.parity = direct.parity;
    c.dataBits = direct.dataBits;
    c.stopBits = direct.stopBits;
    c.rtsCts = direct.flowControl == 2;
    c.xonXoff = direct.flowControl == 1;
    // As on the bench's original platform, a state the port refuses leaves it running with the
    // state it had; the open still succeeds.
    if (ApplySerialLineConfig(t, c))
        ::tcsetattr(s->dev.get(), TCSANOW, &t);
    SetModemLine(s->dev.get(), TIOCM_DTR, true);
    return Adopt(std::move(s), false);
}

bool CommonUtils::OpenParallel(std::shared_ptr<LinkSink> owner, const std::string& devicePath) {
    auto s = NewSession(LinkKind::Parallel, std::move(owner));
    if (!s)
        return false;
    s->dev = OpenPrinterNode(devicePath, O_WRONLY, openFailure_);
    if (!s->dev)
        return false;
    return Adopt(std::move(s), true);
}

bool CommonUtils::OpenUsb(std::shared_ptr<LinkSink> owner, const std::string& identity) {
    const bool readable = IsReadableUsbIdentity(identity);
    auto s = NewSession(LinkKind::Usb, std::move(owner));
    if (!s)
        return false;
    const std::string node = UsbNodeForIdentity(identity);
    if (node.empty())
        return Fail(Step::NoPrinter);
    // One descriptor for both directions: usblp answers a second open with EBUSY.
    s->dev = OpenPrinterNode(node, O_RDWR, openFailure_);
    if (!s->dev)
        return false;
    usbReadable_ = readable;
    return Adopt(std::move(s), true);
}

bool CommonUtils::OpenNetwork(std::shared_ptr<LinkSink> owner, const std::string& address,
                              int port) {
    lastProbe_ = WebProbeResult{};
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    // A malformed address fails here, before anything goes on the network.
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1)
        return Fail(Step::Address);
    sa.sin_port = htons(static_cast<uint16_t>(port));
    lastProbe_ = ProbeWebServerDetailed(address);
    if (!lastProbe_.ok)
        return Fail(Step::WebServer);

    auto s = NewSession(LinkKind::Network, std::move(owner));
    if (!s)
        return false;
    s->sock = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!s->sock)
        return false;
    const int fd = s->sock.get();
    // A bounded connect: the same outcome as a blocking one, without hanging the caller for
    // minutes on an address that drops packets.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (errno != EINPROGRESS)
            return Fail(Step::Connect, errno);
        pollfd p{fd, POLLOUT, 0};
        const auto deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs_);
        int r;
        do {
            r = ::poll(&p, 1, RemainingMs(deadline));
        } while (r < 0 && errno == EINTR);
        if (r == 0)
            return Fail(Step::Connect, ETIMEDOUT);
        int err = 0;
        socklen_t len = sizeof err;
        if (r < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            return Fail(Step::Connect, errno);
        if (err != 0)
            return Fail(Step::Connect, err);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK); // blocking for the rest of its life
    return Adopt(std::move(s), true);
}

std::shared_ptr<LinkSession> CommonUtils::NewSession(LinkKind kind,
                                                     std::shared_ptr<LinkSink> owner) const {
    auto s = std::make_shared<LinkSession>();
    s->kind = kind;
    s->sink = std::move(owner);
    s->liveWorkers = liveWorkers_;
    if (!s->stopEvent.valid() || !s->writeEvent.valid())
        return nullptr;
    return s;
}

bool CommonUtils::Adopt(std::shared_ptr<LinkSession> s, bool withWorkers) {
    session_ = std::move(s);
    kind_ = session_->kind;
    if (kind_ != LinkKind::Usb)
        usbReadable_ = false;
    if (withWorkers && !StartWorkers()) {
        // A link without its workers would look open and move nothing.
        ClosePort();
        return false;
    }
    return true;
}

bool CommonUtils::StartWorkers() noexcept {
    LinkSession& s = *session_;
    // Counted before the thread exists, so RunningWorkers never misses a starting worker; a
    // thread that cannot be made (no threads left, no memory) is given up again at once.
    auto start = [this](std::atomic<uint32_t> LinkSession::*tokenField, WorkerLoop loop) {
        const uint32_t token = NextToken();
        (*session_).*tokenField = token;
        ++*liveWorkers_;
        try {
            std::thread(RunWorker, loop, session_, tokenField, token).detach();
        } catch (...) {
            --*liveWorkers_;
            (*session_).*tokenField = 0;
        }
    };
    if (s.kind == LinkKind::Serial) {
        start(&LinkSession::monitorToken, SerialMonitorLoop);
        return s.monitorToken != 0;
    }
    start(&LinkSession::writerToken, LinkWriterLoop);
    if (s.writerToken == 0)
        return false;
    if (s.kind == LinkKind::Network || (s.kind == LinkKind::Usb && usbReadable_)) {
        start(&LinkSession::readerToken, LinkReaderLoop);
        if (s.readerToken == 0)
            return false;
    }
    return true;
}

bool CommonUtils::QueueSend(const uint8_t* data, std::size_t length) {
    if (!session_ || (session_->monitorToken == 0 && session_->writerToken == 0))
        return false;
    if (length > kMaxSendLength || (length > 0 && data == nullptr))
        return false;
    if (length == 0)
        return true; // nothing to write, nothing to report
    try {
        // The request owns its copy: the caller may reuse its data at once, and a later request
        // never touches one that is being written.
        session_->Push(std::make_shared<const std::vector<uint8_t>>(data, data + length));
    } catch (...) {
        return false;
    }
    return true;
}

bool CommonUtils::WriteDirect(const uint8_t* data, std::size_t length, std::size_t* left) {
    if (left)
        *left = 0;
    if (length > kMaxSendLength || (length > 0 && data == nullptr))
        return false;
    if (!session_ || kind_ != LinkKind::Serial || !session_->dev)
        return false;
    LinkSession& s = *session_;
    // What the driver still holds has not left.
    const auto gone = [&s](std::size_t written) {
        int pending = 0;
        if (::ioctl(s.dev.get(), TIOCOUTQ, &pending) != 0 || pending < 0)
            pending = 0;
        return written - std::min(written, static_cast<std::size_t>(pending));
    };
    const std::size_t written = WriteInPieces(s, &LinkSession::dev, data, length);
    if (written != length) {
        if (left)
            *left = gone(written);
        return false;
    }
    // The data is written only once it has left the driver; a port stopped by flow control
    // gets the same bound as the write itself.
    const auto deadline = WriteDeadline(length);
    while (true) {
        int pending = 0;
        if (::ioctl(s.dev.get(), TIOCOUTQ, &pending) != 0 || pending == 0) {
            if (left)
                *left = length;
            return true;
        }
        if (Clock::now() >= deadline) {
            if (left)
                *left = gone(length);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

long CommonUtils::NetSend(const uint8_t* data, std::size_t length) {
    if (!session_ || kind_ != LinkKind::Network || length > kMaxSendLength ||
        (length > 0 && data == nullptr))
        return -1;
    std::shared_lock lock(session_->fdLock);
    if (session_->closed || !session_->sock)
        return -1;
    const int fd = session_->sock.get();
    // Only the owner's thread closes the socket, so waiting here under the shared lock is safe.
    const auto deadline = Clock::now() + std::chrono::milliseconds(netSendTimeoutMs_);
    while (true) {
        const ssize_t n =
            ::send(fd, data, static_cast<std::size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        pollfd p{fd, POLLOUT, 0};
        const int left = RemainingMs(deadline);
        if (left == 0)
            return -1;
        if (::poll(&p, 1, left) < 0 && errno != EINTR)
            return -1;
    }
}

void CommonUtils::NetCloseSocket() {
    if (kind_ == LinkKind::Network)
        RetireSession();
}

bool CommonUtils::HasSocket() const {
    return session_ && kind_ == LinkKind::Network && session_->sock.valid();
}

bool CommonUtils::ReadModemStatus(uint32_t& status) const {
    status = 0;
    if (!session_ || kind_ != LinkKind::Serial)
        return false;
    std::shared_lock lock(session_->fdLock);
    int m = 0;
    if (session_->closed || ::ioctl(session_->dev.get(), TIOCMGET, &m) != 0)
        return false;
    status = ModemBits(m);
    return true;
}

std::size_t CommonUtils::OutputPending() const {
    if (!session_ || kind_ != LinkKind::Serial)
        return 0;
    std::shared_lock lock(session_->fdLock);
    int pending = 0;
    if (session_->closed || ::ioctl(session_->dev.get(), TIOCOUTQ, &pending) != 0 || pending < 0)
        return 0;
    return static_cast<std::size_t>(pending);
}

bool CommonUtils::DeviceLost() const {
    return session_ && session_->lost >= 0;
}

int CommonUtils::LostReason() const {
    return session_ ? std::max(session_->lost.load(), 0) : 0;
}
