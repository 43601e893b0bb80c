#pragma once
// A network printer typed in on the port page, without widgets: the address read, the printer
// asked by a connection, and what the little window says meanwhile and afterwards.

#include "NetworkPrinter.h"
#include "PortNames.h"

#include <QString>
#include <chrono>

class NetworkPrinterEntry {
public:
    static constexpr int kDefaultPort = kRawPrintPort;

    // The typed address and port; false (Status() says why) when it is no IPv4 address.
    bool Read(const QString& address, int port);
    // What shows while Check runs.
    QString CheckingText() const;
    // Connects to the printer (bounded by timeout; any thread, touching only this object);
    // true when it took the connection, else Status() says why.
    bool Check(std::chrono::milliseconds timeout = kNetworkCheckTimeout);

    const QString& Status() const { return status_; }
    // The port to install on, once Check succeeded.
    QString Uri() const { return NetworkPrinterUri(address_); }

private:
    NetworkAddress address_;
    QString status_;
};
