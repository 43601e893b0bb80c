#include "PortNames.h"

#include "SetwellTexts.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The device path of a serial: or parallel: URI.
QString DevicePath(const QString& uri) {
    return uri.section(u':', 1).section(u'?', 0, 0);
}

// "ttyS0" gives ("ttyS", 0); -1 when the name does not end in a number.
std::pair<QString, int> NumberedName(const QString& path) {
    static const QRegularExpression numbered(QStringLiteral("^(.*?)(\\d+)$"));
    const auto m = numbered.match(path.section(u'/', -1));
    if (!m.hasMatch())
        return {path.section(u'/', -1), -1};
    return {m.captured(1), m.captured(2).toInt()};
}

QString SerialName(const QString& uri) {
    const QString path = DevicePath(uri);
    const auto [stem, n] = NumberedName(path);
    // Numbered from 1, as the ports are on the machine's back panel and in CUPS' own list.
    if (n >= 0 && stem == u"ttyS")
        return SetwellTexts::SerialPortName(n + 1, path);
    if (n >= 0 && (stem == u"ttyUSB" || stem == u"ttyACM"))
        return SetwellTexts::UsbSerialPortName(n + 1, path);
    return SetwellTexts::OtherSerialPortName(path);
}

QString ParallelName(const QString& uri) {
    const QString path = DevicePath(uri);
    const auto [stem, n] = NumberedName(path);
    // The usblp node of a USB printer, which the parallel backend writes to.
    if (path.contains(QStringLiteral("/usb/")))
        return SetwellTexts::UsbPrinterNodeName(path);
    if (n >= 0 && stem == u"lp")
        return SetwellTexts::ParallelPortName(n + 1, path);
    return SetwellTexts::OtherParallelPortName(path);
}

QString UsbName(const QString& uri) {
    const QUrl url(uri);
    QString model = url.path(QUrl::FullyDecoded).section(u'/', 1, 1);
    if (model.isEmpty())
        model = url.host();
    const QString serial =
        QUrlQuery(url).queryItemValue(QStringLiteral("serial"), QUrl::FullyDecoded);
    return serial.isEmpty() ? SetwellTexts::UsbPrinterName(model)
                            : SetwellTexts::UsbPrinterWithSerialName(model, serial);
}

QString NetworkName(const QString& uri) {
    const QUrl url(uri);
    if (url.host().isEmpty())
        return uri;
    return SetwellTexts::NetworkPrinterName(
        QStringLiteral("%1:%2").arg(url.host()).arg(url.port(kRawPrintPort)));
}
} // namespace

QString PortDisplayName(const QString& uri) {
    const QString scheme = uri.section(u':', 0, 0).toLower();
    if (scheme == u"serial")
        return SerialName(uri);
    if (scheme == u"parallel")
        return ParallelName(uri);
    if (scheme == u"usb")
        return UsbName(uri);
    if (scheme == u"socket")
        return NetworkName(uri);
    return uri;
}
