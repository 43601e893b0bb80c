#pragma once
// Two linked ptys made by socat: DIR/ttyA <-> DIR/ttyB. Bytes written to one come out of the
// other unchanged. socat is ended by its PID when the object goes.

#include "Process.h"
#include "TempDir.h"

#include <memory>
#include <string>

class SocatPair {
public:
    SocatPair();
    const std::string& a() const { return a_; }
    const std::string& b() const { return b_; }
    bool ok() const { return ok_; }
    // Ends socat now (both ptys go away).
    void stop() { proc_.reset(); }
    // Makes the pair again at the same two paths (new ptys behind them).
    bool start();

private:
    TempDir dir_;
    std::string a_, b_;
    std::unique_ptr<ChildProcess> proc_;
    bool ok_ = false;
};

// True while another open of the port holds it (the link locks a port it opens).
bool LockedElsewhere(const std::string& path);

// The far end of a pty opened raw for a test: read and write with deadlines.
class PtyPeer {
public:
    explicit PtyPeer(const std::string& path);
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool write(const std::string& bytes);
    // Reads until n bytes arrived or timeoutMs passed; returns what arrived.
    std::string read(std::size_t n, int timeoutMs);
    // Reads whatever arrives until quietMs pass without a byte.
    std::string readQuiet(int quietMs);

private:
    int fd_ = -1;
};
