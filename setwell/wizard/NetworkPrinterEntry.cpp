/*
 * Holds one typed-in network printer. Read parses the address and port into address_, or sets an
 * invalid-address status. Check tries a connection to address_ and turns a non-empty reason into a
 * status naming host and port; a success clears status_.
 */
#include "NetworkPrinterEntry.h"

#include "SetwellTexts.h"

namespace {
QString HostAndPort(const NetworkAddress& a) {
    return QStringLiteral("%1:%2").arg(a.host).arg(a.port);
}
} // namespace

bool NetworkPrinterEntry::Read(const QString& address, int port) {
    const auto parsed = ParseNetworkAddress(address, port);
    if (!parsed) {
        status_ = SetwellTexts::NetworkAddressInvalid();
        return false;
    }
    address_ = *parsed;
    status_.clear();
    return true;
}

QString NetworkPrinterEntry::CheckingText() const {
    return SetwellTexts::NetworkPrinterChecking(HostAndPort(address_));
}

bool NetworkPrinterEntry::Check(std::chrono::milliseconds timeout) {
    const QString why = CheckNetworkPrinter(address_, timeout);
    status_ = why.isEmpty() ? QString()
                            : SetwellTexts::NetworkPrinterUnreachable(HostAndPort(address_), why);
    return why.isEmpty();
}
