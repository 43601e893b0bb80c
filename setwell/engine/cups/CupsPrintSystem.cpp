/*
 * Carries out the print system's operations as IPP requests through libcups, and hands queue setup
 * to lpadmin by supplying its program and arguments. Each operation fills a Request with its
 * attributes and passes it to Run, which connects, sends, and sorts the outcome into lastFailure_
 * and lastError_ through FailWith. Interrupt, callable from another thread, sets interrupted_ and
 * shuts down the connection Run has published in liveFd_, both under liveMutex_; Run then fails.
 * Drivers are handled by store_, and a printer application's printers through its system service
 * at kSystemResource.
 */
#include "CupsPrintSystem.h"

#include "CupsRequest_p.h"
#include "SetwellTexts.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace cupsipp;

namespace {

// These statuses are reported as Refused, with the libcups text, instead of as Other.
bool IsRefusal(ipp_status_t status) {
    return status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
           status == IPP_STATUS_ERROR_NOT_AUTHENTICATED ||
           status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED;
}

} // namespace

std::unique_ptr<PrintSystem> NewPrintSystem() {
    return std::make_unique<CupsPrintSystem>();
}

CupsPrintSystem::CupsPrintSystem() = default;

// Always false, so callers write "return FailWith(...)" or "ok || FailWith(...)".
bool CupsPrintSystem::FailWith(PrintSystemFailure failure, const QString& error) {
    lastFailure_ = failure;
    lastError_ = error;
    return false;
}

// Holding liveMutex_ keeps this from racing Run as it publishes or clears liveFd_.
void CupsPrintSystem::Interrupt() {
    const std::lock_guard lock(liveMutex_);
    interrupted_ = true;
    // The waiting read or write fails at once; the socket is closed by its owner.
    if (liveFd_ >= 0)
        ::shutdown(liveFd_, SHUT_RDWR);
}

// True on success and also on a "not found" status, which callers must tell apart through
// r.status; document, when given, is sent as the job's data. Only lastFailure_ is reset, so
// lastError_ keeps the text of the last failure.
bool CupsPrintSystem::Run(Request& r, const char* resource, const QByteArray* document) {
    lastFailure_ = PrintSystemFailure::None;
    auto interrupted = [this] {
        return FailWith(PrintSystemFailure::Other, SetwellTexts::PrintSystemInterrupted());
    };
    {
        const std::lock_guard lock(liveMutex_);
        // Checked before connecting, so an interrupted system does not connect at all.
        if (interrupted_)
            return interrupted();
    }
    // A request with its own server names that server in the messages, as the printer application;
    // otherwise the default from Server() is named.
    const QString server = r.server.isEmpty() ? Server() : r.server;
    if (!r.connect())
        return FailWith(PrintSystemFailure::Unreachable,
                        r.server.isEmpty() ? SetwellTexts::PrintSystemUnreachable(server)
                                           : SetwellTexts::PrinterAppUnreachable(server));
    {
        const std::lock_guard lock(liveMutex_);
        // Checked again under the lock that publishes the descriptor: an Interrupt that came
        // during connect is seen here, and one that comes later finds liveFd_ set.
        if (interrupted_)
            return interrupted();
        liveFd_ = httpGetFd(r.http.get());
    }
    // Cleared before the connection closes, so Interrupt never touches a reused descriptor.
    struct Unpublish {
        CupsPrintSystem* self;
        ~Unpublish() {
            const std::lock_guard lock(self->liveMutex_);
            self->liveFd_ = -1;
        }
    } unpublish{this};
    ipp_t* request = r.ipp;
    r.ipp = nullptr; // cupsDoRequest and cupsSendRequest take it
    if (!document) {
        r.answer.reset(cupsDoRequest(r.http.get(), request, resource));
    } else {
        // libcups sends the document from a file it can read again (after an authentication
        // round it starts over): one in memory.
        const int fd = ::memfd_create("setwell-document", MFD_CLOEXEC);
        // Staged only when one write took the whole document and the offset went back to the
        // start; anything less fails the request.
        const bool staged = fd >= 0 &&
                            ::write(fd, document->constData(),
                                    static_cast<size_t>(document->size())) == document->size() &&
                            ::lseek(fd, 0, SEEK_SET) == 0;
        if (!staged) {
            const QString why = QString::fromLocal8Bit(strerror(errno));
            if (fd >= 0)
                ::close(fd);
            // The request was taken out of r and never reached libcups, so it is freed here.
            ippDelete(request);
            return FailWith(PrintSystemFailure::Other, why);
        }
        // The -1 means the answer's data goes to no file; only the IPP answer is kept.
        r.answer.reset(cupsDoIORequest(r.http.get(), request, resource, fd, -1));
        ::close(fd);
    }
    // Read at once, before any other libcups call on this thread replaces the last error.
    r.status = cupsLastError();
    {
        const std::lock_guard lock(liveMutex_);
        // An interruption takes precedence over whatever status the shut-down socket left, so it
        // is not reported as an unreachable server or a timeout.
        if (interrupted_)
            return interrupted();
    }
    if (r.timedOut)
        return FailWith(PrintSystemFailure::TimedOut,
                        SetwellTexts::PrintSystemTimedOut(server, r.seconds));
    // CUPS answers "not found" when it has nothing to list.
    if (r.status == IPP_STATUS_ERROR_NOT_FOUND)
        return true;
    if (IsRefusal(r.status))
        return FailWith(PrintSystemFailure::Refused,
                        SetwellTexts::PrintSystemRefused(QString::fromUtf8(cupsLastErrorString())));
    // Statuses up to OK_CONFLICTING (ok, ignored or substituted, conflicting) count as success;
    // any higher one is an error. With no answer at all the server is named, since the libcups
    // text alone may say nothing.
    if (!r.answer || r.status > IPP_STATUS_OK_CONFLICTING) {
        const QString why = QString::fromUtf8(cupsLastErrorString());
        // A dropped connection leaves libcups with errno's text, which may be "Success".
        return FailWith(PrintSystemFailure::Other,
                        r.answer ? why : SetwellTexts::PrintSystemNoAnswer(server, why));
    }
    return true;
}

std::optional<std::vector<PrinterRecord>> CupsPrintSystem::Printers() {
    Request r(IPP_OP_CUPS_GET_PRINTERS, kRequestSeconds);
    static const char* const wanted[] = {"printer-name", "printer-info", "printer-make-and-model",
                                         "printer-type", "device-uri"};
    ippAddStrings(r.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    if (!Run(r, "/"))
        return std::nullopt;
    std::vector<PrinterRecord> list;
    // No queues gives an empty list, not a failure.
    if (r.status == IPP_STATUS_ERROR_NOT_FOUND || !r.answer)
        return list;
    // Each queue's attributes form one printer group; they gather in current and are flushed at
    // each separator (a nameless attribute or another group) and once after the loop for the last
    // queue. A group without printer-name is dropped.
    PrinterRecord current;
    auto flush = [&] {
        if (!current.queue.isEmpty())
            list.push_back(current);
        current = {};
    };
    for (ipp_attribute_t* attr = ippFirstAttribute(r.answer.get()); attr;
         attr = ippNextAttribute(r.answer.get())) {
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
        else if (n == "device-uri")
            current.deviceUri = Text(attr);
    }
    flush();
    return list;
}

std::optional<QStringList> CupsPrintSystem::DeviceUris(const QStringList& schemes) {
    // Never ask without include-schemes: the snmp and dnssd backends would search the network.
    Request r(IPP_OP_CUPS_GET_DEVICES, kDeviceTimeoutSeconds + kRequestSeconds);
    ippAddInteger(r.ipp, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "timeout", kDeviceTimeoutSeconds);
    // names keeps each scheme's UTF-8 bytes alive while values points into them.
    std::vector<QByteArray> names;
    for (const QString& s : schemes)
        names.push_back(s.toUtf8());
    std::vector<const char*> values;
    for (const auto& n : names)
        values.push_back(n.constData());
    ippAddStrings(r.ipp, IPP_TAG_OPERATION, IPP_TAG_NAME, "include-schemes",
                  static_cast<int>(values.size()), nullptr, values.data());
    if (!Run(r, "/"))
        return std::nullopt;
    QStringList uris;
    // No devices found gives an empty list.
    if (!r.answer)
        return uris;
    for (ipp_attribute_t* attr = ippFindAttribute(r.answer.get(), "device-uri", IPP_TAG_URI); attr;
         attr = ippFindNextAttribute(r.answer.get(), "device-uri", IPP_TAG_URI))
        uris << Text(attr);
    return uris;
}

bool CupsPrintSystem::PurgeJobs(const QString& queue, int* status) {
    Request r(IPP_OP_PURGE_JOBS, kRequestSeconds);
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).toUtf8().constData());
    ippAddBoolean(r.ipp, IPP_TAG_OPERATION, "purge-jobs", 1);
    // A "not found" counts as done: there is nothing left to purge. status, when given, receives
    // the IPP status only on failure.
    const bool ok = Run(r, "/jobs/") || r.status == IPP_STATUS_ERROR_NOT_FOUND;
    if (!ok && status)
        *status = static_cast<int>(r.status);
    return ok;
}

bool CupsPrintSystem::DeletePrinter(const QString& queue) {
    Request r(IPP_OP_CUPS_DELETE_PRINTER, kRequestSeconds);
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).toUtf8().constData());
    if (!Run(r, "/admin/"))
        return false;
    // Unlike listing, deleting a queue CUPS does not know is a failure, with libcups' own text.
    if (r.status == IPP_STATUS_ERROR_NOT_FOUND)
        return FailWith(PrintSystemFailure::Other, QString::fromUtf8(cupsLastErrorString()));
    return true;
}

std::optional<StagedDriver> CupsPrintSystem::StageDriver(const QString& driverPath) {
    // The store's answer is returned as is; on failure its error is recorded as well.
    auto staged = store_.Stage(driverPath);
    if (!staged)
        FailWith(PrintSystemFailure::Other, store_.LastError());
    return staged;
}

bool CupsPrintSystem::DiscardDriver(const QString& driverPath) {
    // Here and in KeepDriver the store's success is returned, and a failure records the store's
    // error and gives false.
    return store_.Discard(driverPath) || FailWith(PrintSystemFailure::Other, store_.LastError());
}

bool CupsPrintSystem::KeepDriver(const QString& driverPath) {
    return store_.Keep(driverPath) || FailWith(PrintSystemFailure::Other, store_.LastError());
}

std::optional<QStringList> CupsPrintSystem::StoredDrivers() {
    // Nothing is recorded here; the store's result comes back unchanged.
    return store_.Models();
}

bool CupsPrintSystem::DeleteDriver(const QString& modelName) {
    if (store_.Remove(modelName))
        return true;
    return FailWith(PrintSystemFailure::Other, store_.LastError());
}

std::optional<int> CupsPrintSystem::PrintText(const QString& queue, const QString& title,
                                              const QByteArray& text) {
    Request r(IPP_OP_PRINT_JOB, kRequestSeconds);
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).toUtf8().constData());
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr,
                 title.toUtf8().constData());
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 "text/plain");
    // Print-Job goes to the queue's own resource, e.g. queue Receipt gives /printers/Receipt; the
    // text travels through the memory file Run stages.
    const QByteArray resource = "/printers/" + queue.toUtf8();
    if (!Run(r, resource.constData(), &text))
        return std::nullopt;
    ipp_attribute_t* id =
        r.answer ? ippFindAttribute(r.answer.get(), "job-id", IPP_TAG_INTEGER) : nullptr;
    // An answer without a job-id is a failure, since the caller follows the job by that number.
    if (!id) {
        FailWith(PrintSystemFailure::Other, QString::fromUtf8(cupsLastErrorString()));
        return std::nullopt;
    }
    return ippGetInteger(id, 0);
}

std::optional<JobStatus> CupsPrintSystem::JobStatusOf(int jobId) {
    Request r(IPP_OP_GET_JOB_ATTRIBUTES, kRequestSeconds);
    char uri[HTTP_MAX_URI];
    // The job is named by number, e.g. job 42 gives a job-uri ending in /jobs/42.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", jobId);
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    static const char* const wanted[] = {"job-state", "job-state-reasons",
                                         "job-printer-state-message", "job-printer-state-reasons"};
    ippAddStrings(r.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    if (!Run(r, "/"))
        return std::nullopt;
    // A job CUPS no longer knows is a failure here, not an empty status.
    if (!r.answer || r.status == IPP_STATUS_ERROR_NOT_FOUND) {
        FailWith(PrintSystemFailure::Other, QString::fromUtf8(cupsLastErrorString()));
        return std::nullopt;
    }
    JobStatus status;
    if (ipp_attribute_t* a = ippFindAttribute(r.answer.get(), "job-state", IPP_TAG_ENUM))
        status.state = JobState(ippGetInteger(a, 0));
    // IPP_TAG_ZERO takes the reasons whatever their value tag; they are joined with commas into
    // one text, e.g. job-printing,job-incoming.
    if (ipp_attribute_t* a = ippFindAttribute(r.answer.get(), "job-state-reasons", IPP_TAG_ZERO)) {
        QStringList reasons;
        for (int i = 0; i < ippGetCount(a); ++i)
            reasons << QString::fromUtf8(ippGetString(a, i, nullptr));
        status.reasons = reasons.join(u',');
    }
    if (ipp_attribute_t* a =
            ippFindAttribute(r.answer.get(), "job-printer-state-message", IPP_TAG_ZERO))
        status.printerMessage = Text(a);
    // "none" is left out, so an empty printerReasons means the printer reports nothing, the form
    // PrinterProblem expects.
    if (ipp_attribute_t* a =
            ippFindAttribute(r.answer.get(), "job-printer-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(a); ++i)
            if (const QString reason = QString::fromUtf8(ippGetString(a, i, nullptr));
                reason != u"none")
                status.printerReasons << reason;
    return status;
}

bool CupsPrintSystem::CancelJob(int jobId) {
    Request r(IPP_OP_CANCEL_JOB, kRequestSeconds);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/jobs/%d", jobId);
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    // Any other failure gives false, with the failure Run recorded.
    if (!Run(r, "/jobs/"))
        // A job that has ended meanwhile cannot be cancelled: nothing of it is left to print.
        return r.status == IPP_STATUS_ERROR_NOT_POSSIBLE;
    return true;
}

std::optional<QueuePrinterState> CupsPrintSystem::PrinterStatusOf(const QString& queue) {
    Request r(IPP_OP_GET_PRINTER_ATTRIBUTES, kRequestSeconds);
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).toUtf8().constData());
    static const char* const wanted[] = {"printer-state-reasons", "printer-state-message"};
    ippAddStrings(r.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    if (!Run(r, "/"))
        return std::nullopt;
    if (!r.answer || r.status == IPP_STATUS_ERROR_NOT_FOUND) {
        FailWith(PrintSystemFailure::Other, QString::fromUtf8(cupsLastErrorString()));
        return std::nullopt;
    }
    QueuePrinterState status;
    // As for a job, "none" is dropped, so an empty reasons list means nothing is reported.
    if (ipp_attribute_t* a =
            ippFindAttribute(r.answer.get(), "printer-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(a); ++i) {
            const QString reason = QString::fromUtf8(ippGetString(a, i, nullptr));
            if (reason != u"none")
                status.reasons << reason;
        }
    }
    if (ipp_attribute_t* a =
            ippFindAttribute(r.answer.get(), "printer-state-message", IPP_TAG_ZERO))
        status.message = Text(a);
    return status;
}

QString CupsPrintSystem::SetupProgram() const {
    // The system's own lpadmin first: run as root, an inherited PATH must not choose the program.
    for (const char* path : {"/usr/sbin/lpadmin", "/sbin/lpadmin"})
        if (QFileInfo(QString::fromLatin1(path)).isExecutable())
            return QString::fromLatin1(path);
    // With no lpadmin found at all the usual path is still given, so running it fails under that
    // name.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("lpadmin"));
    return found.isEmpty() ? QStringLiteral("/usr/sbin/lpadmin") : found;
}

// The arguments come in lpadmin's order, and every option after -E is a queue default that
// DriverlessInstallArguments copies.
QStringList CupsPrintSystem::InstallArguments(const QString& queue, const QString& displayName,
                                              const QString& port, const QString& model) const {
    // -E after -p enables the queue and lets it accept jobs (before -p it would mean encryption).
    QStringList arguments = {QStringLiteral("-p"), queue, QStringLiteral("-D"), displayName,
                             QStringLiteral("-v"), port,  QStringLiteral("-m"), model,
                             QStringLiteral("-E")};
    // A receipt roll's defaults: every page scaled to the roll's width, and never turned
    // sideways (cups-filters turns a page wider than the paper unless told the orientation).
    arguments << QStringLiteral("-o") << QStringLiteral("fit-to-page-default=true")
              << QStringLiteral("-o") << QStringLiteral("orientation-requested-default=3");
    // A printer switched off or out of reach for a while neither stops the queue (upstream's
    // stop-printer waits for someone to enable it again) nor loses the receipt (Debian's
    // retry-job gives a job up after JobRetryLimit tries): the same job is tried again until it
    // prints, and the receipts behind it keep their order.
    arguments << QStringLiteral("-o") << QStringLiteral("printer-error-policy=retry-current-job");
    return arguments;
}

QStringList CupsPrintSystem::DefaultPrinterArguments(const QString& queue) const {
    return {QStringLiteral("-d"), queue};
}

QStringList CupsPrintSystem::DriverlessInstallArguments(const QString& queue,
                                                        const QString& displayName,
                                                        const QString& printerUri) const {
    // lpadmin asks the printer for its attributes and makes the queue's PPD from them: the
    // queue is made at once, on an address known now, instead of appearing some time later
    // through CUPS' own DNS-SD discovery (which needs avahi-daemon, a network the application
    // announces on, and names the queue as it pleases).
    QStringList arguments = {
        QStringLiteral("-p"), queue,      QStringLiteral("-D"), displayName,
        QStringLiteral("-v"), printerUri, QStringLiteral("-m"), QStringLiteral("everywhere"),
        QStringLiteral("-E")};
    // The same receipt-roll defaults and error policy as the driver's queue.
    const QStringList ppd = InstallArguments(queue, displayName, printerUri, QString());
    // Only what follows -E is taken from InstallArguments, so its queue, port and empty model are
    // dropped; this needs -E to be in that list.
    return arguments + ppd.mid(ppd.indexOf(QStringLiteral("-E")) + 1);
}

namespace {
// The system service's requests: the printer application's own tools name the system so.
constexpr const char* kSystemUri = "ipp://localhost/ipp/system";
// The resource every system-service request is posted to.
constexpr const char* kSystemResource = "/ipp/system";
} // namespace

std::optional<std::vector<AppPrinter>> CupsPrintSystem::AppPrinters(const QString& appUri) {
    // Get-Printers gives the make and model; its printer-id is 0 on PAPPL 1.3 (the printer's
    // attribute is set before the id is chosen), so the ids come from the system's
    // system-configured-printers, which Delete-Printer goes by.
    Request r(IPP_OP_GET_PRINTERS, kRequestSeconds);
    // Sent to the printer application at appUri rather than to the default server.
    r.at(QUrl(appUri));
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "system-uri", nullptr, kSystemUri);
    static const char* const wanted[] = {"printer-name", "printer-make-and-model"};
    ippAddStrings(r.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    if (!Run(r, kSystemResource))
        return std::nullopt;
    std::vector<AppPrinter> list;
    AppPrinter current;
    auto flush = [&] {
        if (!current.name.isEmpty())
            list.push_back(current);
        current = {};
    };
    // Grouped as in Printers; an empty answer gives an empty list.
    for (ipp_attribute_t* attr = r.answer ? ippFirstAttribute(r.answer.get()) : nullptr; attr;
         attr = ippNextAttribute(r.answer.get())) {
        const char* name = ippGetName(attr);
        if (!name || ippGetGroupTag(attr) != IPP_TAG_PRINTER) {
            flush();
            continue;
        }
        const QByteArray n(name);
        if (n == "printer-name")
            current.name = Text(attr);
        else if (n == "printer-make-and-model")
            current.makeAndModel = Text(attr);
    }
    flush();

    // A second request fetches the ids; a printer missing from system-configured-printers keeps
    // the id its struct starts with.
    Request ids(IPP_OP_GET_SYSTEM_ATTRIBUTES, kRequestSeconds);
    ids.at(QUrl(appUri));
    ippAddString(ids.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "system-uri", nullptr, kSystemUri);
    ippAddString(ids.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "system-configured-printers");
    if (!Run(ids, kSystemResource))
        return std::nullopt;
    ipp_attribute_t* configured =
        ids.answer ? ippFindAttribute(ids.answer.get(), "system-configured-printers",
                                      IPP_TAG_BEGIN_COLLECTION)
                   : nullptr;
    for (int i = 0; configured && i < ippGetCount(configured); ++i) {
        ipp_t* printer = ippGetCollection(configured, i);
        const QString name = Text(ippFindAttribute(printer, "printer-name", IPP_TAG_ZERO));
        const int id = ippGetInteger(ippFindAttribute(printer, "printer-id", IPP_TAG_INTEGER), 0);
        // Names are compared exactly, and every listed printer of that name gets the id.
        for (AppPrinter& p : list)
            if (p.name == name)
                p.id = id;
    }
    return list;
}

bool CupsPrintSystem::AddAppPrinter(const QString& appUri, const QString& name,
                                    const QString& driver, const QString& deviceUri) {
    // Create-Printer carries the driver and device URI as the service's smi55357 attributes, and
    // the name in the printer group.
    Request r(IPP_OP_CREATE_PRINTER, kRequestSeconds);
    r.at(QUrl(appUri));
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "system-uri", nullptr, kSystemUri);
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "printer-service-type", nullptr,
                 "print");
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "smi55357-driver", nullptr,
                 driver.toUtf8().constData());
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "smi55357-device-uri", nullptr,
                 deviceUri.toUtf8().constData());
    ippAddString(r.ipp, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr,
                 name.toUtf8().constData());
    if (!Run(r, kSystemResource))
        return false;
    // A "not found" here means no printer was made, so it is a failure.
    if (r.status == IPP_STATUS_ERROR_NOT_FOUND)
        return FailWith(PrintSystemFailure::Other, QString::fromUtf8(cupsLastErrorString()));
    return true;
}

bool CupsPrintSystem::DeleteAppPrinter(const QString& appUri, const QString& name) {
    // The ids are looked up afresh, so the deletion goes by the ids the service holds now.
    const auto printers = AppPrinters(appUri);
    if (!printers)
        return false;
    // Every printer of that name is deleted in turn, and the first failure stops the rest; when
    // none has that name the result is true with nothing done.
    for (const AppPrinter& p : *printers) {
        if (p.name != name)
            continue;
        // A printer without a positive id fails before any request is sent for it.
        if (p.id <= 0)
            return FailWith(PrintSystemFailure::Other, SetwellTexts::PrinterAppNoPrinterId());
        Request r(IPP_OP_DELETE_PRINTER, kRequestSeconds);
        r.at(QUrl(appUri));
        ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "system-uri", nullptr, kSystemUri);
        ippAddInteger(r.ipp, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "printer-id", p.id);
        if (!Run(r, kSystemResource))
            return false;
        if (r.status == IPP_STATUS_ERROR_NOT_FOUND)
            return FailWith(PrintSystemFailure::Other, QString::fromUtf8(cupsLastErrorString()));
    }
    return true;
}
