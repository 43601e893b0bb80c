#pragma once
// A printer's device node on the Linux drivers' terms, for tests where no real printer can be
// plugged in. It is a file served from this process through FUSE and mounted in a temp folder
// (the tests run in their own mount namespace, see scripts/sandbox.sh), so the code under test
// meets it through the same system calls as a real node: open, read, write, poll, ioctl, close.
//
// What each kind does as its driver does:
//   Usb (usblp)      one open at a time (EBUSY for the next); reads give what the printer
//                    answered; out of paper, writes answer EAGAIN while poll still says
//                    "writable"; unplugged: ENODEV, and poll reports a hang-up.
//   Parallel (lp)    one open at a time; poll always says ready (lp has no poll); off-line,
//                    writes answer EAGAIN.
//   Serial (tty)     any number of opens unless TIOCEXCL was set (then EBUSY, even for root,
//                    as for a user); an output queue in the driver that fills while the printer
//                    holds the line (off-line); the last close waits until that queue drains,
//                    is flushed (TCFLSH) or the closing wait passes, and an open waits for a
//                    close in progress; unplugged: a hang-up (poll says input and hang-up, reads
//                    end, writes fail with EIO). FUSE passes only size-encoded ioctls, so the
//                    node cannot report its queue (TIOCOUTQ fails) and its line settings are
//                    accepted but not seen; TIOCMGET fails, as on a pty.

#include <cstddef>
#include <memory>
#include <string>

class FakePrinterNode {
public:
    enum class Kind { Usb, Parallel, Serial };

    explicit FakePrinterNode(Kind kind);
    ~FakePrinterNode(); // answers whatever waits, then unmounts
    FakePrinterNode(const FakePrinterNode&) = delete;
    FakePrinterNode& operator=(const FakePrinterNode&) = delete;

    bool ok() const;
    // The node itself; linkAs makes a symbolic link to it (a device tree's /dev/usb/lp0).
    const std::string& path() const;
    void linkAs(const std::string& linkPath) const;

    // The printer's side.
    std::string written() const; // every byte the printer took, in order
    // Waits until the printer took n bytes in all (or timeoutMs passed); returns what it took.
    std::string waitWritten(std::size_t n, int timeoutMs) const;
    void answer(const std::string& bytes); // the printer sends these back
    void setPaperOut(bool out);            // Usb
    void setOffline(bool offline);         // Parallel, Serial
    void setQueueSize(std::size_t bytes);  // Serial: the driver's output queue (default 4096)
    void setClosingWaitMs(int ms);         // Serial: default 30000, as the tty default
    void unplug();

    // What the node saw.
    int opensNow() const;
    int refusedOpens() const;         // answered EBUSY
    long refusedWrites() const;       // answered EAGAIN
    std::size_t queued() const;       // Serial: output waiting in the driver
    std::size_t flushedBytes() const; // Serial: queued output discarded by TCFLSH
    bool closeWaiting() const;        // Serial: a last close is waiting for the queue to drain

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
