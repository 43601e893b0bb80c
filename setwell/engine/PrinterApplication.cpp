/*
 * Rules that tie Setwell ports and CUPS queues to a printer application reached over IPP on this
 * computer. AppAddress is the shared check: it accepts only an ipp URI with a port, a loopback
 * host and no user info, and cuts it down to scheme, host and port. IsPrinterAppUri and
 * AppPrinterOfQueue both go through it, so a queue's device URI is recognised only when it has the
 * shape PrinterAppPrinterUri builds.
 */
#include "PrinterApplication.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {
const QString kPrintPath = QStringLiteral("/ipp/print/");

bool IsLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    static const QRegularExpression ipv4Loopback(
        QStringLiteral("^127\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const auto m = ipv4Loopback.match(host);
    if (m.hasMatch())
        return m.captured(1).toInt() < 256 && m.captured(2).toInt() < 256 &&
               m.captured(3).toInt() < 256;
    return host == u"::1";
}

// The application's address of a parsed URI when it is one on this computer; empty otherwise.
QString AppAddress(const QUrl& url) {
    if (!url.isValid() || url.scheme() != u"ipp" || url.port() <= 0 ||
        !IsLoopbackHost(url.host()) || !url.userInfo().isEmpty())
        return {};
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}
} // namespace

QString DefaultPrinterAppUri() {
    return QStringLiteral("ipp://localhost:%1").arg(kPrinterAppPort);
}

bool IsPrinterAppUri(const QString& uri) {
    const QUrl url(uri, QUrl::StrictMode);
    return !AppAddress(url).isEmpty() && url.path().isEmpty() && !url.hasQuery() &&
           !url.hasFragment();
}

QString PrinterAppDriver(const PrinterSeries& row) {
    return QStringLiteral("setwell_%1mm").arg(row.cliName);
}

QString PrinterAppDeviceUri(const QString& port) {
    if (!port.startsWith(QLatin1String("usb:")))
        return port;
    const QString serial =
        QUrlQuery(QUrl(port)).queryItemValue(QStringLiteral("serial"), QUrl::FullyDecoded);
    if (serial.isEmpty())
        return {};
    return QStringLiteral("usblp://") + QString::fromLatin1(QUrl::toPercentEncoding(serial));
}

QString PrinterAppPrinterUri(const QString& appUri, const QString& name) {
    return appUri + kPrintPath + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

std::optional<AppPrinterRef> AppPrinterOfQueue(const QString& deviceUri) {
    const QUrl url(deviceUri, QUrl::StrictMode);
    const QString app = AppAddress(url);
    const QString path = url.path(QUrl::FullyDecoded);
    if (app.isEmpty() || !path.startsWith(kPrintPath))
        return std::nullopt;
    const QString name = path.mid(kPrintPath.size());
    if (name.isEmpty() || name.contains(u'/'))
        return std::nullopt;
    return AppPrinterRef{app, name};
}

bool IsSeriesModel(const QString& makeAndModel, const QString& seriesName) {
    // A case-sensitive substring test; an empty series name matches nothing.
    return !seriesName.isEmpty() && makeAndModel.contains(seriesName);
}
