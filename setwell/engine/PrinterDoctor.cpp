/*
 * Examines receipt printer queues and mends what it can. ExamineQueue is pure: it turns one
 * queue's QueueFacts and a QueueContext into Findings in a fixed order (queue state, error policy,
 * held and stuck jobs, printer conditions, device node, driver version, default queue).
 * PrinterDoctor::Examine reads the printer list from PrintSystem once, picks the receipt queues,
 * builds each queue's context and joins the findings. Mend later turns a finding's Remedy and jobs
 * back into PrintSystem calls, and each finding's text and step come from DoctorTexts.
 */
#include "PrinterDoctor.h"

#include "DoctorTexts.h"
#include "PrinterSeries.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVersionNumber>
#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace {

constexpr int kSecondsPerMinute = 60;
// The user cupsd runs backends as unless they are root's only (its User, Debian's default).
constexpr const char* kCupsUser = "lp";

// Builds a Finding with no jobs; callers that need jobs push them afterwards.
Finding Make(const QString& code, Severity severity, const QString& queue, const QString& text,
             const QString& fix, Remedy remedy = Remedy::None) {
    Finding f;
    f.code = code;
    f.severity = severity;
    f.queue = queue;
    f.text = text;
    f.fix = fix;
    f.remedy = remedy;
    return f;
}

// The device node of a serial or parallel URI ("serial:/dev/ttyUSB0?baud=9600"); empty for
// other kinds, whose backends find their printers themselves.
QString DeviceNode(const QString& uri) {
    // Only these two schemes name a local node: "serial:/dev/ttyUSB0?baud=9600" gives
    // "/dev/ttyUSB0", "parallel:/dev/lp0" gives "/dev/lp0", and socket or usb URIs give an empty
    // string.
    for (const char* scheme : {"serial:", "parallel:"}) {
        const QLatin1StringView prefix(scheme);
        if (uri.startsWith(prefix))
            return uri.mid(prefix.size()).section(u'?', 0, 0);
    }
    return {};
}

// An IPP printer-state-reasons keyword without the -error, -warning or -report CUPS adds.
QString ReasonKeyword(const QString& reason) {
    // Only a suffix at the very end goes: "media-empty-error" becomes "media-empty", which also
    // makes the stable code "printer-media-empty".
    static const QRegularExpression suffix(QStringLiteral("-(error|warning|report)$"));
    return QString(reason).remove(suffix);
}

// The group the print system's backend would need to open the node, when it runs as CUPS'
// user (a backend others may run; serial and usb are root's) and cannot open it; nullopt when
// it can (or runs as root, or the node's owner cannot be read).
std::optional<QString> GroupTheBackendLacks(const QString& node, const QString& scheme,
                                            const QString& serverBin) {
    struct stat backend {};
    const QByteArray backendPath = (serverBin + QStringLiteral("/backend/") + scheme).toLocal8Bit();
    // A backend without the execute bit for others is taken as one cupsd runs as root, which can
    // open any node, so nothing is lacking; a backend that cannot be found also gives nullopt.
    if (::stat(backendPath.constData(), &backend) != 0 || !(backend.st_mode & S_IXOTH))
        return std::nullopt;
    struct stat device {};
    if (::stat(node.toLocal8Bit().constData(), &device) != 0)
        return std::nullopt;
    const passwd* user = ::getpwnam(kCupsUser);
    if (!user)
        return std::nullopt;
    // Up to 64 groups of the CUPS user are read; when getgrouplist fails, count is set to 0, so
    // only the owner and other bits decide.
    constexpr int kMaxGroups = 64;
    gid_t groups[kMaxGroups];
    int count = kMaxGroups;
    if (::getgrouplist(kCupsUser, user->pw_gid, groups, &count) < 0)
        count = 0;
    const bool inGroup = std::find(groups, groups + count, device.st_gid) != groups + count;
    // Bits are chosen as the kernel chooses them: owner bits if the CUPS user owns the node, else
    // group bits if it is in the node's group, else other bits; both reading and writing are
    // needed. Example: a node crw-rw---- owned by root:dialout, the user outside dialout, falls to
    // the empty other bits, so "dialout" is returned.
    const bool canRead = device.st_uid == user->pw_uid ? (device.st_mode & S_IRUSR) != 0
                         : inGroup                     ? (device.st_mode & S_IRGRP) != 0
                                                       : (device.st_mode & S_IROTH) != 0;
    const bool canWrite = device.st_uid == user->pw_uid ? (device.st_mode & S_IWUSR) != 0
                          : inGroup                     ? (device.st_mode & S_IWGRP) != 0
                                                        : (device.st_mode & S_IWOTH) != 0;
    if (canRead && canWrite)
        return std::nullopt;
    const group* g = ::getgrgid(device.st_gid);
    // The gid as a number when the group has no name in the group database.
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(device.st_gid);
}

// The series row whose driver the queue uses.
const PrinterSeries* SeriesOfDriver(const QString& makeAndModel) {
    // The first row with a driver file whose installed name equals the make and model exactly;
    // rows without a driver file never match.
    for (const PrinterSeries& row : SeriesTable())
        if (!row.driverFile.isEmpty() && row.installedName == makeAndModel)
            return &row;
    return nullptr;
}

// The FileVersion of the driver this Setwell installs for the row (its built-in PPD).
QString ShippedDriverVersion(const PrinterSeries& row) {
    // The PPD is read from the program's resources, so this is the version shipped with the
    // program, not one on disk; empty when the file is absent or has no FileVersion line.
    QFile file(QStringLiteral(":/setwell/drivers/") + row.driverFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // MultilineOption lets ^ match at each line start; the first line like *FileVersion: "1.2"
    // gives "1.2".
    static const QRegularExpression line(QStringLiteral("^\\*FileVersion:\\s*\"([^\"]*)\""),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(file.readAll()));
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

std::vector<Finding> ExamineQueue(const QString& queue, const QueueFacts& facts,
                                  const QueueContext& context) {
    std::vector<Finding> found;
    if (facts.stopped)
        found.push_back(Make(QStringLiteral("queue-stopped"), Severity::Problem, queue,
                             DoctorTexts::QueueStopped(queue, facts.stateMessage),
                             DoctorTexts::FixResume(), Remedy::Resume));
    if (!facts.accepting)
        found.push_back(Make(QStringLiteral("queue-not-accepting"), Severity::Problem, queue,
                             DoctorTexts::QueueNotAccepting(queue), DoctorTexts::FixAccept(),
                             Remedy::Accept));
    // An empty policy means none was reported, so no finding; any policy other than
    // retry-current-job is a warning, and its mend sets that one.
    if (!facts.errorPolicy.isEmpty() && facts.errorPolicy != u"retry-current-job")
        found.push_back(Make(QStringLiteral("error-policy"), Severity::Warning, queue,
                             DoctorTexts::ErrorPolicy(queue, facts.errorPolicy),
                             DoctorTexts::FixPolicy(), Remedy::RetryCurrentJob));

    // All held jobs go into one finding, whose text is filled only when there is at least one, so
    // ReleaseHeld acts on them together.
    Finding held = Make(QStringLiteral("jobs-held"), Severity::Warning, queue, {},
                        DoctorTexts::FixRelease(), Remedy::ReleaseHeld);
    for (const QueueFacts::Job& job : facts.jobs)
        if (job.state == JobStatus::State::Held)
            held.jobs.push_back(job.id);
    if (!held.jobs.empty()) {
        held.text = DoctorTexts::JobsHeld(queue, static_cast<int>(held.jobs.size()));
        found.push_back(held);
    }
    // The job at the head of the queue blocks the rest; a stopped queue says so already.
    if (!facts.stopped)
        for (const QueueFacts::Job& job : facts.jobs) {
            if (job.state == JobStatus::State::Held)
                continue;
            // Minutes are rounded down: 299 seconds give 4, which with the default stuckMinutes of
            // 5 is not stuck; 300 seconds give 5 and are.
            const int minutes = static_cast<int>(job.ageSeconds / kSecondsPerMinute);
            if (minutes >= context.stuckMinutes) {
                Finding stuck = Make(QStringLiteral("job-stuck"), Severity::Problem, queue,
                                     DoctorTexts::JobStuck(queue, job.id, minutes),
                                     DoctorTexts::FixCancelStuck(), Remedy::CancelStuck);
                stuck.jobs.push_back(job.id);
                found.push_back(stuck);
            }
            // Only the first job that is not held is judged; the loop stops there whether or not
            // it was stuck, since the jobs behind it wait on it.
            break;
        }

    for (const QString& reason : facts.reasons) {
        const QString condition = DoctorTexts::Condition(reason);
        // Reasons DoctorTexts has no words for give an empty condition and are left out; a reason
        // ending in -error is a Problem, any other a Warning, and none of these findings has a
        // remedy.
        if (!condition.isEmpty())
            found.push_back(Make(QStringLiteral("printer-") + ReasonKeyword(reason),
                                 reason.endsWith(u"-error") ? Severity::Problem : Severity::Warning,
                                 queue, DoctorTexts::PrinterCondition(queue, condition),
                                 DoctorTexts::FixPrinter(condition)));
    }
    const QString node = DeviceNode(facts.deviceUri);
    // Missing and unreadable exclude each other: for an absent node the permissions are not
    // examined.
    if (!node.isEmpty() && !QFileInfo::exists(node)) {
        found.push_back(Make(QStringLiteral("device-missing"), Severity::Problem, queue,
                             DoctorTexts::DeviceMissing(queue, node), DoctorTexts::FixConnect()));
    } else if (!node.isEmpty()) {
        // The text before the first colon, e.g. "serial", names the backend file under
        // serverBin/backend.
        const QString scheme = facts.deviceUri.section(u':', 0, 0);
        if (const auto group = GroupTheBackendLacks(node, scheme, context.serverBin))
            found.push_back(Make(QStringLiteral("device-not-readable"), Severity::Problem, queue,
                                 DoctorTexts::DeviceNotReadable(queue, node),
                                 DoctorTexts::FixDeviceGroup(*group)));
    }

    // Skipped when no shipped version is known. QVersionNumber compares each segment as a number,
    // so a queue on "1.9" is older than a shipped "1.10".
    if (!context.currentDriver.isEmpty() && QVersionNumber::fromString(facts.driverVersion) <
                                                QVersionNumber::fromString(context.currentDriver))
        found.push_back(
            Make(QStringLiteral("driver-old"), Severity::Warning, queue,
                 DoctorTexts::DriverOld(queue, facts.driverVersion, context.currentDriver),
                 DoctorTexts::FixReinstall(context.seriesName, facts.deviceUri)));
    // Only a lone receipt queue is expected to be the default; with several, none gets this note.
    if (context.onlyReceiptQueue && !context.isDefault)
        found.push_back(Make(QStringLiteral("not-default"), Severity::Note, queue,
                             DoctorTexts::NotDefault(queue), DoctorTexts::FixMakeDefault(),
                             Remedy::MakeDefault));
    return found;
}

PrinterDoctor::PrinterDoctor(PrintSystem& system) : system_(system) {}

std::vector<Finding> PrinterDoctor::Examine(const QStringList& queues) {
    std::vector<Finding> found;
    // The list is read once and used both to pick the receipt queues and, below, to tell a missing
    // queue from an unreachable print system.
    const auto printers = system_.Printers();
    if (!printers) {
        // Without a printer list nothing else can be judged, so this is the only finding.
        found.push_back(Make(QStringLiteral("print-system-unreachable"), Severity::Problem, {},
                             DoctorTexts::PrintSystemUnreachable(system_.LastError()),
                             DoctorTexts::FixStartPrintSystem()));
        return found;
    }
    // The receipt queues: local queues with one of the series' drivers.
    QStringList receiptQueues;
    // Remote queues are left out even when they use a series driver.
    for (const PrinterRecord& p : *printers)
        if (!p.remote && SeriesOfDriver(p.driver))
            receiptQueues << p.queue;
    QStringList examined = queues.isEmpty() ? receiptQueues : queues;
    // Reached only when no queues were named and no local receipt queue exists; named queues are
    // examined even when they are not receipt queues.
    if (examined.isEmpty()) {
        found.push_back(Make(QStringLiteral("no-receipt-queue"), Severity::Problem, {},
                             DoctorTexts::NoReceiptQueue(), DoctorTexts::FixInstall()));
        return found;
    }
    // An unreadable default counts as none, so no queue is taken for the default.
    const QString defaultQueue = system_.DefaultQueue().value_or(QString());
    for (const QString& queue : examined) {
        const auto facts = system_.FactsOf(queue);
        if (!facts) {
            // When FactsOf fails for a queue absent from the earlier list, the queue does not
            // exist; when it was listed, the print system is taken as unreachable.
            const bool missing = std::none_of(printers->begin(), printers->end(),
                                              [&](const auto& p) { return p.queue == queue; });
            found.push_back(
                Make(missing ? QStringLiteral("queue-missing")
                             : QStringLiteral("print-system-unreachable"),
                     Severity::Problem, queue,
                     missing ? DoctorTexts::QueueMissing(queue)
                             : DoctorTexts::PrintSystemUnreachable(system_.LastError()),
                     missing ? DoctorTexts::FixInstall() : DoctorTexts::FixStartPrintSystem()));
            continue;
        }
        QueueContext context;
        // A queue whose driver is no series row keeps an empty series name and driver version, so
        // the driver-old rule skips it.
        if (const PrinterSeries* row = SeriesOfDriver(facts->makeAndModel)) {
            context.seriesName = row->cliName;
            context.currentDriver = ShippedDriverVersion(*row);
        }
        // True only when exactly one receipt queue exists and it is this one, also when queues
        // were named.
        context.onlyReceiptQueue = receiptQueues.size() == 1 && receiptQueues.front() == queue;
        context.isDefault = defaultQueue == queue;
        const std::vector<Finding> more = ExamineQueue(queue, *facts, context);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

bool PrinterDoctor::Mend(const Finding& finding, QString* error) {
    // Copies the print system's last error into *error when asked and yields false, so each case
    // can end in "call || fail()".
    auto fail = [&] {
        if (error)
            *error = system_.LastError();
        return false;
    };
    switch (finding.remedy) {
    case Remedy::Resume:
        return system_.Repair(finding.queue, QueueRepair::Resume) || fail();
    case Remedy::Accept:
        return system_.Repair(finding.queue, QueueRepair::AcceptJobs) || fail();
    case Remedy::RetryCurrentJob:
        return system_.Repair(finding.queue, QueueRepair::RetryCurrentJob) || fail();
    case Remedy::MakeDefault:
        return system_.Repair(finding.queue, QueueRepair::MakeDefault) || fail();
    case Remedy::ReleaseHeld:
        // Jobs are released in order and the first failure stops the loop; jobs released before it
        // stay released. An empty job list succeeds.
        for (int job : finding.jobs)
            if (!system_.ReleaseJob(job))
                return fail();
        return true;
    case Remedy::CancelStuck:
        // As with ReleaseHeld, the first failed cancel ends the loop and jobs cancelled before it
        // stay cancelled.
        for (int job : finding.jobs)
            if (!system_.CancelJob(job))
                return fail();
        return true;
    case Remedy::None:
        break;
    }
    // Remedy::None ends here: the step is the user's, so finding.fix is given back as the error.
    if (error)
        *error = finding.fix;
    return false;
}
