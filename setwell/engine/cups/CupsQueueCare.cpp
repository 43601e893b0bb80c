// CupsPrintSystem's part for the printer doctor: what a queue's state, policy, driver and jobs
// are, and the IPP operations that mend them (as cupsenable, cupsaccept, lpadmin -o and lp -i
// -H resume do).

#include "CupsPrintSystem.h"
#include "CupsRequest_p.h"
#include "DoctorTexts.h"
#include "DriverStore.h"
#include "SetwellTexts.h"

#include <QDateTime>
#include <QFile>
#include <sys/mman.h>
#include <unistd.h>

using namespace cupsipp;

namespace {

// Reads the first value of a boolean attribute. The search matches only the boolean tag, so an
// attribute that is absent or sent with another type yields the fallback instead.
bool Boolean(ipp_t* answer, const char* name, bool otherwise) {
    ipp_attribute_t* a = ippFindAttribute(answer, name, IPP_TAG_BOOLEAN);
    return a ? ippGetBoolean(a, 0) != 0 : otherwise;
}

// IPP_TAG_ZERO matches any value tag, so name, text, keyword and URI attributes are all read the
// same way. Only the first value is taken, and an absent attribute gives an empty string.
QString String(ipp_t* answer, const char* name) {
    ipp_attribute_t* a = ippFindAttribute(answer, name, IPP_TAG_ZERO);
    return a ? Text(a) : QString();
}

} // namespace

// Sends three requests in turn: the printer's attributes, its unfinished jobs, then its PPD. If
// either of the first two fails, the result is nullopt and Run has set the failure. If the PPD
// fetch fails, driverVersion stays empty and the facts are still returned.
std::optional<QueueFacts> CupsPrintSystem::FactsOf(const QString& queue) {
    Request r(IPP_OP_GET_PRINTER_ATTRIBUTES, kRequestSeconds);
    const QByteArray uri = PrinterUri(queue).toUtf8();
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    static const char* const wanted[] = {"printer-make-and-model",    "device-uri",
                                         "printer-is-accepting-jobs", "printer-state",
                                         "printer-state-message",     "printer-state-reasons",
                                         "printer-error-policy"};
    ippAddStrings(r.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(wanted)), nullptr, wanted);
    if (!Run(r, "/"))
        return std::nullopt;
    // An empty answer is treated like a not-found status, so both report the queue as missing.
    if (!r.answer || r.status == IPP_STATUS_ERROR_NOT_FOUND) {
        FailWith(PrintSystemFailure::Other, DoctorTexts::QueueNotFound(queue));
        return std::nullopt;
    }
    ipp_t* answer = r.answer.get();
    QueueFacts facts;
    facts.makeAndModel = String(answer, "printer-make-and-model");
    facts.deviceUri = String(answer, "device-uri");
    // A server that omits printer-is-accepting-jobs is taken to be accepting.
    facts.accepting = Boolean(answer, "printer-is-accepting-jobs", true);
    // When printer-state is missing, stopped keeps its QueueFacts default.
    if (ipp_attribute_t* a = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM))
        facts.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
    facts.stateMessage = String(answer, "printer-state-message");
    if (ipp_attribute_t* a = ippFindAttribute(answer, "printer-state-reasons", IPP_TAG_KEYWORD))
        for (int i = 0; i < ippGetCount(a); ++i) {
            const QString reason = QString::fromUtf8(ippGetString(a, i, nullptr));
            // "none" is the keyword a printer sends when it has no reasons, so it is dropped. An
            // empty list then means nothing is reported.
            if (reason != u"none")
                facts.reasons << reason;
        }
    facts.errorPolicy = String(answer, "printer-error-policy");

    // The jobs that have not ended, oldest first.
    Request jobs(IPP_OP_GET_JOBS, kRequestSeconds);
    ippAddString(jobs.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(jobs.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                 "not-completed");
    static const char* const jobWanted[] = {"job-id", "job-state", "time-at-creation"};
    ippAddStrings(jobs.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(jobWanted)), nullptr, jobWanted);
    if (!Run(jobs, "/"))
        return std::nullopt;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QueueFacts::Job job;
    // The Get-Jobs answer gives one attribute group per job, and groups are parted by a nameless
    // separator. flush stores the job collected so far only if it got a positive id, then starts a
    // fresh one.
    auto flush = [&] {
        if (job.id > 0)
            facts.jobs.push_back(job);
        job = {};
    };
    for (ipp_attribute_t* a = jobs.answer ? ippFirstAttribute(jobs.answer.get()) : nullptr; a;
         a = ippNextAttribute(jobs.answer.get())) {
        const char* name = ippGetName(a);
        if (!name) {
            flush();
            continue;
        }
        const QLatin1StringView n(name);
        if (n == QLatin1StringView("job-id"))
            job.id = ippGetInteger(a, 0);
        else if (n == QLatin1StringView("job-state"))
            job.state = JobState(ippGetInteger(a, 0));
        else if (n == QLatin1StringView("time-at-creation"))
            job.ageSeconds = std::max<qint64>(0, now - ippGetInteger(a, 0));
    }
    // The last job has no separator after it, so it is flushed here.
    flush();
    // Ordering by id is what makes the list oldest first, since lower job ids were given out
    // earlier.
    std::sort(facts.jobs.begin(), facts.jobs.end(),
              [](const auto& a, const auto& b) { return a.id < b.id; });

    // The queue's PPD, as cupsd serves it (what lpadmin -m copied at install).
    Request ppd(IPP_OP_GET_PRINTER_ATTRIBUTES, kRequestSeconds);
    // An in-memory file with no path on disk receives the PPD. If memfd_create fails, the fetch is
    // skipped and driverVersion stays empty.
    const int fd = ::memfd_create("setwell-ppd", MFD_CLOEXEC);
    if (fd >= 0) {
        const QByteArray resource = "/printers/" + queue.toUtf8() + ".ppd";
        // The ppd request is used only for its bounded connection; its IPP operation is never
        // sent. The descriptor is rewound because cupsGetFd leaves the offset at the end of what
        // it wrote.
        if (ppd.connect() &&
            cupsGetFd(ppd.http.get(), resource.constData(), fd) == HTTP_STATUS_OK &&
            ::lseek(fd, 0, SEEK_SET) == 0) {
            QFile file;
            // QFile::open on a descriptor does not take ownership by default, which is why the
            // descriptor is closed explicitly below.
            if (file.open(fd, QIODevice::ReadOnly))
                facts.driverVersion = DriverStore::FileVersionOf(file.readAll());
        }
        ::close(fd);
    }
    return facts;
}

// Gives an empty string when the server answered but named no default, and nullopt only when the
// request itself failed.
std::optional<QString> CupsPrintSystem::DefaultQueue() {
    Request r(IPP_OP_CUPS_GET_DEFAULT, kRequestSeconds);
    static const char* const wanted[] = {"printer-name"};
    ippAddStrings(r.ipp, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr,
                  wanted);
    if (!Run(r, "/"))
        return std::nullopt;
    return r.answer ? String(r.answer.get(), "printer-name") : QString();
}

bool CupsPrintSystem::Repair(const QString& queue, QueueRepair repair) {
    // Maps each repair to its IPP operation. RetryCurrentJob is done through Add-Modify-Printer by
    // setting the error policy, and a repair missing from the table falls back to Resume-Printer.
    static const std::pair<QueueRepair, ipp_op_t> operations[] = {
        {QueueRepair::Resume, IPP_OP_RESUME_PRINTER},
        {QueueRepair::AcceptJobs, IPP_OP_CUPS_ACCEPT_JOBS},
        {QueueRepair::RetryCurrentJob, IPP_OP_CUPS_ADD_MODIFY_PRINTER},
        {QueueRepair::MakeDefault, IPP_OP_CUPS_SET_DEFAULT}};
    ipp_op_t op = IPP_OP_RESUME_PRINTER;
    for (const auto& [what, ipp] : operations)
        if (what == repair)
            op = ipp;
    Request r(op, kRequestSeconds);
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).toUtf8().constData());
    if (repair == QueueRepair::RetryCurrentJob)
        ippAddString(r.ipp, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-error-policy", nullptr,
                     "retry-current-job");
    if (!Run(r, "/admin/"))
        return false;
    // A queue the server does not know is reported with the queue-not-found text rather than
    // passing as success.
    if (r.status == IPP_STATUS_ERROR_NOT_FOUND)
        return FailWith(PrintSystemFailure::Other, DoctorTexts::QueueNotFound(queue));
    return true;
}

bool CupsPrintSystem::ReleaseJob(int jobId) {
    Request r(IPP_OP_RELEASE_JOB, kRequestSeconds);
    ippAddString(r.ipp, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 JobUri(jobId).toUtf8().constData());
    // A job id the server does not know also gives false.
    return Run(r, "/jobs/") && r.status != IPP_STATUS_ERROR_NOT_FOUND;
}
