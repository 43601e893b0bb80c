#include "DeviceWatcher.h"

#include "PortDiscovery.h"
#include "UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <libudev.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

// Two sources of "devices changed":
// - udev's monitor socket where the udev daemon runs: it announces a device only after its
//   node and permissions are ready, so a list refresh right after sees the new port. The
//   monitor needs no thread of its own: the GUI wraps Fd() in a QSocketNotifier and calls
//   Drain() when it fires.
// - inotify on the dev root (and its usb/ folder) where no udev daemon runs (containers), or
//   when PORTWISE_DEV_ROOT points elsewhere (tests drive the watcher through a temp folder).
// Used by one thread at a time.

namespace {

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
};
struct MonitorDeleter {
    void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
};
struct DeviceDeleter {
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
using UdevPtr = std::unique_ptr<udev, UdevDeleter>;
using MonitorPtr = std::unique_ptr<udev_monitor, MonitorDeleter>;
using DevicePtr = std::unique_ptr<udev_device, DeviceDeleter>;

using Clock = std::chrono::steady_clock;

constexpr uint32_t kInotifyMask =
    IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF;
// A burst that never goes quiet (a flapping device) is still reported after this long.
constexpr auto kLongestBurst = std::chrono::milliseconds(3000);

bool UdevDaemonRunning() {
    // The same test libudev's users make: the daemon's control socket exists.
    struct stat st {};
    return ::stat("/run/udev/control", &st) == 0;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Waits until fd is readable or the deadline passes; false on time-out.
bool WaitReadable(int fd, Clock::time_point deadline) {
    while (true) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

} // namespace

struct DeviceWatcher::Impl {
    UdevPtr udev;
    MonitorPtr monitor;
    UniqueFd inotify;
    std::string devRoot;
    int usbWatch = -1;

    bool SetUpUdev() {
        udev.reset(udev_new());
        if (!udev)
            return false;
        monitor.reset(udev_monitor_new_from_netlink(udev.get(), "udev"));
        if (!monitor)
            return false;
        for (const char* subsystem : {"usb", "tty", "usbmisc"})
            if (udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), subsystem, nullptr) <
                0)
                return false;
        return udev_monitor_enable_receiving(monitor.get()) == 0;
    }

    bool SetUpInotify() {
        inotify.reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        if (!inotify)
            return false;
        devRoot = DevRoot();
        if (inotify_add_watch(inotify.get(), devRoot.c_str(), kInotifyMask) < 0) {
            inotify.reset();
            return false;
        }
        WatchUsbFolder();
        return true;
    }

    // usblp nodes live in DEV/usb, which appears with the first printer.
    void WatchUsbFolder() {
        const std::string usb = devRoot + "/usb";
        if (IsDirectory(usb))
            usbWatch = inotify_add_watch(inotify.get(), usb.c_str(), kInotifyMask);
    }

    int Fd() const {
        if (monitor)
            return udev_monitor_get_fd(monitor.get());
        return inotify.get();
    }

    bool DrainUdev() {
        bool changed = false;
        // The filter already keeps out other subsystems; every device that arrives counts.
        while (DevicePtr device{udev_monitor_receive_device(monitor.get())})
            changed = true;
        return changed;
    }

    bool DrainInotify() {
        bool changed = false;
        alignas(inotify_event) char buf[4096];
        while (true) {
            const ssize_t n = ::read(inotify.get(), buf, sizeof buf);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                break;
            }
            for (ssize_t off = 0; off + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
                inotify_event ev;
                std::memcpy(&ev, buf + off, sizeof ev);
                const char* name = buf + off + sizeof(inotify_event);
                off += static_cast<ssize_t>(sizeof(inotify_event) + ev.len);
                if (ev.mask & IN_IGNORED) {
                    if (ev.wd == usbWatch)
                        usbWatch = -1;
                    continue;
                }
                changed = true;
                if (ev.wd != usbWatch && ev.len > 0 && (ev.mask & (IN_CREATE | IN_MOVED_TO)) &&
                    std::strcmp(name, "usb") == 0 && usbWatch < 0)
                    WatchUsbFolder();
            }
        }
        return changed;
    }

    bool Drain() {
        if (monitor)
            return DrainUdev();
        if (inotify)
            return DrainInotify();
        return false;
    }
};

DeviceWatcher::DeviceWatcher() : impl_(std::make_unique<Impl>()) {
    const char* devRoot = std::getenv("PORTWISE_DEV_ROOT");
    const bool testRoot = devRoot && *devRoot;
    if (!testRoot && UdevDaemonRunning() && impl_->SetUpUdev())
        return;
    impl_->monitor.reset();
    impl_->udev.reset();
    impl_->SetUpInotify();
}

DeviceWatcher::~DeviceWatcher() = default;

bool DeviceWatcher::IsValid() const {
    return impl_->Fd() >= 0;
}

int DeviceWatcher::Fd() const {
    return impl_->Fd();
}

bool DeviceWatcher::Drain() {
    return impl_->Drain();
}

bool DeviceWatcher::WaitForChange(int timeoutMs, int quietMs) {
    const int fd = impl_->Fd();
    if (fd < 0)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // Events that do not count (none in inotify mode, other devices in udev mode) are drained
    // and the wait goes on.
    bool changed = false;
    while (!changed) {
        if (!WaitReadable(fd, deadline))
            return false;
        changed = impl_->Drain();
    }
    const auto burstEnd = Clock::now() + kLongestBurst;
    const auto quiet = std::chrono::milliseconds(std::max(quietMs, 0));
    while (Clock::now() < burstEnd && WaitReadable(fd, std::min(Clock::now() + quiet, burstEnd)))
        impl_->Drain();
    return true;
}
