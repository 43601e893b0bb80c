#include "NetworkPrinter.h"

#include "SetwellTexts.h"
#include "UniqueFd.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString Why(int error) {
    return QString::fromLocal8Bit(strerror(error));
}
} // namespace

std::optional<NetworkAddress> ParseNetworkAddress(const QString& address, int port) {
    QString host = address.trimmed();
    if (host.count(u':') == 1) {
        bool ok = false;
        port = host.section(u':', 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        host = host.section(u':', 0, 0);
    }
    in_addr parsed{};
    // inet_pton takes only the dotted quad: no names, no short forms such as "10.1".
    if (host.isEmpty() || ::inet_pton(AF_INET, host.toLatin1().constData(), &parsed) != 1 ||
        port < 1 || port > kHighestPort)
        return std::nullopt;
    return NetworkAddress{host, port};
}

QString NetworkPrinterUri(const NetworkAddress& address) {
    return QStringLiteral("socket://%1:%2").arg(address.host).arg(address.port);
}

QString CheckNetworkPrinter(const NetworkAddress& address, std::chrono::milliseconds timeout) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(address.port));
    // The host is parsed again, since a NetworkAddress may be built without ParseNetworkAddress.
    if (::inet_pton(AF_INET, address.host.toLatin1().constData(), &to.sin_addr) != 1)
        return SetwellTexts::NetworkAddressInvalid();
    // Non-blocking, so connect returns EINPROGRESS instead of waiting; UniqueFd closes the socket
    // on every return.
    const UniqueFd s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (s.get() < 0)
        return Why(errno);
    if (::connect(s.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        return {};
    if (errno != EINPROGRESS)
        return Why(errno);
    pollfd p{s.get(), POLLOUT, 0};
    // The socket becomes writable when the connect ends, well or badly.
    const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready == 0)
        return SetwellTexts::NetworkPrinterSilent(
            static_cast<int>(std::chrono::ceil<std::chrono::seconds>(timeout).count()));
    if (ready < 0)
        return Why(errno);
    int error = 0;
    socklen_t length = sizeof error;
    // A writable socket may still have failed; SO_ERROR holds the connect result, such as a
    // refusal.
    if (::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return Why(errno);
    return error == 0 ? QString() : Why(error);
}
