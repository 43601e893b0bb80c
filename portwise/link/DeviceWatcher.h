#pragma once
// Tells when the set of devices may have changed (a USB printer or serial adapter plugged in or
// out). libudev monitor where udev runs; inotify on the dev root otherwise.

#include <memory>

class DeviceWatcher {
public:
    DeviceWatcher();
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    // False when neither udev nor inotify could be set up; the watcher then never reports.
    bool IsValid() const;
    // A descriptor that becomes readable when events are pending (for QSocketNotifier or poll).
    int Fd() const;
    // Reads all pending events without blocking; true when any of them concerns usb, tty or
    // usbmisc devices (or any entry of the dev root in inotify mode).
    bool Drain();
    // Blocks up to timeoutMs for a change; then waits until quietMs pass without a further
    // event, so a burst is reported once. True when a change was seen.
    bool WaitForChange(int timeoutMs, int quietMs = 200);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
