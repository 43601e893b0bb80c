#pragma once
// The printer's serial side: a pty pair it makes itself. The host opens the slave path (or the
// stable link to it) as it would open a serial port; the printer reads and answers on the
// master. The printer keeps the slave open too, so the master never reports a hang-up while no
// host has the port open.

#include "UniqueFd.h"

#include <string>
#include <termios.h>

class PtyPort {
public:
    PtyPort() = default;
    ~PtyPort(); // removes the link if it still points at this pty
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    // Makes the pair (raw line, non-blocking master) and the link: the path given, or the first
    // free $XDG_RUNTIME_DIR/portwise/printerN (a lock file beside it marks it taken).
    bool Open(const std::string& link, std::string& error);

    int Master() const { return master_.get(); }
    // The line settings the host set on its end; false when they cannot be read.
    bool HostLine(termios& settings) const;
    const std::string& SlavePath() const { return slavePath_; }
    const std::string& LinkPath() const { return linkPath_; }

    // A host that opened the port exclusively (TIOCEXCL, as Portwise does) leaves the pty
    // exclusive after it closes, and nobody but root could open it again. Clears that once no
    // process holds a lock on the port any more. False while a host still holds it.
    bool ReleaseStaleExclusive();

    // Readable when a host closed the port; then call OnClosed(), which clears a stale
    // exclusive mode at once, so a host may open the port again right away.
    int CloseWatch() const { return watch_.get(); }
    void OnClosed();

private:
    bool MakeLink(const std::string& path, std::string& error);
    bool AutoLink(std::string& error);

    UniqueFd master_, slave_, lock_, watch_;
    std::string slavePath_, linkPath_;
};
