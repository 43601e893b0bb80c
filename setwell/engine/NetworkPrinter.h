#pragma once
// A network receipt printer typed in by address: the address is read, the printer is asked by
// a connection to its raw print port, and it becomes a socket: port.
//
// Safe to call from any thread.

#include <QString>
#include <chrono>
#include <optional>

inline constexpr int kHighestPort = 65535;

struct NetworkAddress {
    QString host; // an IPv4 address in dotted form
    int port = 0; // 1..65535
};

// "192.0.2.10" with the port given apart, or "192.0.2.10:9100" (the port in the text wins).
// nullopt when it is no IPv4 address or the port is outside 1..65535.
std::optional<NetworkAddress> ParseNetworkAddress(const QString& address, int port);

// The port URI of the printer: socket://192.0.2.10:9100
QString NetworkPrinterUri(const NetworkAddress& address);

// Connects to the printer's print port and closes again, waiting at most timeout. Empty when
// it took the connection, else why it did not (refused, no answer in time, unreachable).
QString CheckNetworkPrinter(const NetworkAddress& address, std::chrono::milliseconds timeout);

// How long the wizard waits for a printer to take the connection.
inline constexpr std::chrono::milliseconds kNetworkCheckTimeout{3000};
