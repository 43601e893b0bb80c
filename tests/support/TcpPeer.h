#pragma once
// A printer's raw print port on loopback: listens, accepts one connection, reads and writes
// with deadlines. Or, made without an address, the host's end of a connection to a port.

#include <string>

class TcpPeer {
public:
    TcpPeer(const std::string& address, int port);
    TcpPeer() = default; // not listening: connect() makes it a host
    // Connects to address:port (blocking); false when refused.
    bool connect(const std::string& address, int port);
    ~TcpPeer();
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    bool ok() const { return listener_ >= 0; }
    // Waits up to timeoutMs for a connection; false when none came.
    bool accept(int timeoutMs);
    bool write(const std::string& bytes);
    std::string read(std::size_t n, int timeoutMs);
    // True when the connected client has closed its side (reads EOF within timeoutMs).
    bool seesEof(int timeoutMs);
    void closeConnection();
    // Ends the connection with a reset (RST), as a printer that is switched off mid-connection
    // or a firewall does.
    void resetConnection();

private:
    int listener_ = -1;
    int conn_ = -1;
};
