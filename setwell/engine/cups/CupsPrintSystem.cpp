#include "CupsPrintSystem.h"

#include "SetwellTexts.h"

#include <QStandardPaths>
#include <cups/cups.h>
#include <memory>
#include <vector>

namespace {

struct HttpClose {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

Http Connect() {
    return Http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                             30000, nullptr));
}

QString CupsError() {
    return QString::fromUtf8(cupsLastErrorString());
}

QString PrinterUri(const QString& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.toUtf8().constData());
    return QString::fromUtf8(uri);
}

QString Text(ipp_attribute_t* attr) {
    const char* s = ippGetString(attr, 0, nullptr);
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

CupsPrintSystem::CupsPrintSystem() = default;

std::optional<std::vector<PrinterRecord>> CupsPrintSystem::printers() {
    Http http = Connect();
    if (!http) {
        lastError_ = SetwellTexts::PrintSystemUnreachable(QString::fromUtf8(cupsServer()));
        return std::nullopt;
    }
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    static const char* const wanted[] = {"printer-name", "printer-info", "printer-make-and-model",
                                         "printer-type"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    Ipp response(cupsDoRequest(http.get(), request, "/"));
    const ipp_status_t status = cupsLastError();
    // CUPS answers "not found" when it has no printer at all.
    if (status == IPP_STATUS_ERROR_NOT_FOUND)
        return std::vector<PrinterRecord>{};
    if (!response || status > IPP_STATUS_OK_CONFLICTING) {
        lastError_ = CupsError();
        return std::nullopt;
    }
    std::vector<PrinterRecord> list;
    PrinterRecord current;
    auto flush = [&] {
        if (!current.queue.isEmpty())
            list.push_back(current);
        current = {};
    };
    for (ipp_attribute_t* attr = ippFirstAttribute(response.get()); attr;
         attr = ippNextAttribute(response.get())) {
        const char* name = ippGetName(attr);
        if (!name || ippGetGroupTag(attr) != IPP_TAG_PRINTER) {
            flush();
            continue;
        }
        const QByteArray n(name);
        if (n == "printer-name")
            current.queue = Text(attr);
        else if (n == "printer-info")
            current.displayName = Text(attr);
        else if (n == "printer-make-and-model")
            current.driver = Text(attr);
        else if (n == "printer-type")
            current.remote = (ippGetInteger(attr, 0) & CUPS_PRINTER_REMOTE) != 0;
    }
    flush();
    return list;
}

std::optional<QStringList> CupsPrintSystem::deviceUris(const QStringList& schemes) {
    Http http = Connect();
    if (!http) {
        lastError_ = SetwellTexts::PrintSystemUnreachable(QString::fromUtf8(cupsServer()));
        return std::nullopt;
    }
    // Never ask without include-schemes: the snmp and dnssd backends would search the network.
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEVICES);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "timeout", kDeviceTimeoutSeconds);
    std::vector<QByteArray> names;
    for (const QString& s : schemes)
        names.push_back(s.toUtf8());
    std::vector<const char*> values;
    for (const auto& n : names)
        values.push_back(n.constData());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "include-schemes",
                  static_cast<int>(values.size()), nullptr, values.data());
    Ipp response(cupsDoRequest(http.get(), request, "/"));
    const ipp_status_t status = cupsLastError();
    QStringList uris;
    if (status == IPP_STATUS_ERROR_NOT_FOUND)
        return uris;
    if (!response || status > IPP_STATUS_OK_CONFLICTING) {
        lastError_ = CupsError();
        return std::nullopt;
    }
    for (ipp_attribute_t* attr = ippFindAttribute(response.get(), "device-uri", IPP_TAG_URI); attr;
         attr = ippFindNextAttribute(response.get(), "device-uri", IPP_TAG_URI))
        uris << Text(attr);
    return uris;
}

bool CupsPrintSystem::purgeJobs(const QString& queue, int* status) {
    Http http = Connect();
    const ipp_status_t result =
        http ? cupsCancelJob2(http.get(), queue.toUtf8().constData(), CUPS_JOBID_ALL, 1)
             : IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
    if (result <= IPP_STATUS_OK_CONFLICTING)
        return true;
    if (status)
        *status = static_cast<int>(result);
    lastError_ =
        http ? CupsError() : SetwellTexts::PrintSystemUnreachable(QString::fromUtf8(cupsServer()));
    return false;
}

bool CupsPrintSystem::deletePrinter(const QString& queue) {
    Http http = Connect();
    if (!http) {
        lastError_ = SetwellTexts::PrintSystemUnreachable(QString::fromUtf8(cupsServer()));
        return false;
    }
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_DELETE_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).toUtf8().constData());
    Ipp response(cupsDoRequest(http.get(), request, "/admin/"));
    if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        lastError_ = CupsError();
        return false;
    }
    return true;
}

std::optional<QString> CupsPrintSystem::stageDriver(const QString& driverPath) {
    auto model = store_.stage(driverPath);
    if (!model)
        lastError_ = store_.lastError();
    return model;
}

std::optional<QStringList> CupsPrintSystem::storedDrivers() {
    return store_.models();
}

bool CupsPrintSystem::deleteDriver(const QString& modelName) {
    if (store_.remove(modelName))
        return true;
    lastError_ = store_.lastError();
    return false;
}

QString CupsPrintSystem::setupProgram() const {
    // Ordinary users often lack /usr/sbin in PATH.
    QString path = QStandardPaths::findExecutable(QStringLiteral("lpadmin"));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    return path.isEmpty() ? QStringLiteral("/usr/sbin/lpadmin") : path;
}

QStringList CupsPrintSystem::installArguments(const QString& queue, const QString& displayName,
                                              const QString& port, const QString& model) const {
    // -E after -p enables the queue and lets it accept jobs (before -p it would mean encryption).
    return {QStringLiteral("-p"), queue, QStringLiteral("-D"), displayName,
            QStringLiteral("-v"), port,  QStringLiteral("-m"), model,
            QStringLiteral("-E")};
}

QStringList CupsPrintSystem::defaultPrinterArguments(const QString& queue) const {
    return {QStringLiteral("-d"), queue};
}
