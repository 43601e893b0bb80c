/*
 * Installs, counts and removes receipt printer queues through a PrintSystem, either with a staged
 * PPD driver or driverless through a printer application. The setters store the printer name,
 * driver path and port, each within a capacity, and SetDriverless the application's address and
 * driver; Install then chooses a free queue name, creates the queue by running the set-up program,
 * checks that it appeared, and undoes what it made when a later step fails. Each failing path
 * leaves its reason in lastError_, and refused_ records a refusal by the print system. PrinterApps
 * gathers the application addresses that RemoveAppPrinters then works through.
 */
#include "PrinterInstaller.h"

#include "PrinterApplication.h"
#include "QueueName.h"
#include "SetupProcess.h"
#include "SetwellTexts.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <thread>

namespace {
// What QueueName makes of CopyName's suffix " (Copy N)".
const QRegularExpression kCopySuffix(QStringLiteral("^_Copy_[0-9]+$"));

// The name itself, a copy named by this version ("..._Copy_1"), or one named by earlier
// versions: the name, one character (a blank made '_') and "(...)".
bool IsInstanceName(const QString& candidate, const QString& queue) {
    // For the queue "Receipt": "Receipt" is exact, "Receipt_Copy_3" is a copy, and "Receipt_(2)"
    // is a legacy copy because the character after the one following the name is '('; "Receipt2"
    // is none of these.
    const int n = queue.size();
    const bool exact = candidate == queue;
    const bool copy = candidate.startsWith(queue) && kCopySuffix.match(candidate.mid(n)).hasMatch();
    const bool legacyCopy =
        candidate.size() > n + 2 && candidate.startsWith(queue) && candidate.at(n + 1) == u'(';
    return exact || copy || legacyCopy;
}

// One printer of one application, as a key.
QString AppKey(const QString& appUri, const QString& name) {
    return appUri + u' ' + name;
}
} // namespace

// A null system gets NewPrintSystem(); driver files are looked up under the program's resource
// directory, and the application address starts as DefaultPrinterAppUri().
PrinterInstaller::PrinterInstaller(std::unique_ptr<PrintSystem> system)
    : system_(system ? std::move(system) : NewPrintSystem()),
      moduleDirectory_(QStringLiteral(":/setwell/drivers/")), appUri_(DefaultPrinterAppUri()) {}

PrinterInstaller::~PrinterInstaller() = default;

// Always false, so callers can end with "return Fail(...)".
bool PrinterInstaller::Fail(const QString& reason) {
    lastError_ = reason;
    return false;
}

bool PrinterInstaller::FailFromSystem() {
    // refused_ is overwritten, not accumulated, with whether the last failure was a refusal.
    refused_ = system_->LastFailure() == PrintSystemFailure::Refused;
    return Fail(system_->LastError());
}

bool PrinterInstaller::Store(QString& field, const QString& value, int capacity,
                             const QString& what) {
    // At most capacity - 1 characters are taken: with a capacity of 128, 127 characters pass and
    // 128 fail; on failure the field keeps its old value.
    if (value.size() > capacity - 1)
        return Fail(SetwellTexts::TooLong(what, capacity - 1, value));
    field = value;
    return true;
}

void PrinterInstaller::SetDriverless(const QString& appUri, const QString& appDriver) {
    // Stored as given; nothing is checked here.
    appUri_ = appUri;
    appDriver_ = appDriver;
}

bool PrinterInstaller::SetPrinterName(const QString& name) {
    return Store(printerName_, name, kPrinterNameCapacity, SetwellTexts::FieldPrinterName());
}

bool PrinterInstaller::SetInfFile(const QString& fileName) {
    // The limit applies to the joined path, ":/setwell/drivers/" plus the file name.
    return Store(driverPath_, moduleDirectory_ + fileName, kDriverPathCapacity,
                 SetwellTexts::FieldDriverPath());
}

bool PrinterInstaller::SetPortName(const QString& port) {
    return Store(portName_, port, kPortNameCapacity, SetwellTexts::FieldPortName());
}

bool PrinterInstaller::ChooseNewQueue(QString* queue, QString* display) {
    const auto printers = system_->Printers();
    if (!printers)
        return FailFromSystem();
    // Only local queues make a name taken; a remote queue of that name does not.
    auto taken = [&](const QString& q) {
        for (const auto& p : *printers)
            if (!p.remote && p.queue == q)
                return true;
        return false;
    };
    // A copy an earlier version named by its rule keeps its number.
    // Driverless, the application's printer gets the queue's name: it must be free there too.
    std::vector<AppPrinter> appPrinters;
    // The application is asked only for a driverless install; if it cannot be asked, the choice
    // stops with the print system's error.
    if (Driverless()) {
        auto inApp = system_->AppPrinters(appUri_);
        if (!inApp)
            return FailFromSystem();
        appPrinters = std::move(*inApp);
    }
    auto takenInApp = [&](const QString& q) {
        for (const auto& p : appPrinters)
            if (p.name == q)
                return true;
        return false;
    };
    // A name is taken when its queue form is a local queue under this version's or the earlier
    // naming rule, or is already a printer in the application.
    auto nameTaken = [&](const QString& name) {
        return taken(QueueName(name)) || taken(LegacyQueueName(name)) ||
               takenInApp(QueueName(name));
    };
    *display = printerName_;
    // Copies count up from 1 until a name is free: with "Receipt" and its first copy taken, the
    // display name becomes CopyName(printerName_, 2).
    for (int copy = 1; nameTaken(*display); ++copy)
        *display = SetwellTexts::CopyName(printerName_, copy);
    *queue = QueueName(*display);
    // The copy suffix can push the queue name past kMaxQueueNameBytes even when the plain name
    // fitted.
    if (!QueueNameFits(*queue))
        return Fail(SetwellTexts::QueueNameTooLong(*queue, kMaxQueueNameBytes));
    return true;
}

bool PrinterInstaller::Install() {
    // Cleared first, so that after a failure neither names a queue from an earlier call.
    installedQueue_.clear();
    installedName_.clear();
    refused_ = false;
    if (printerName_.isEmpty())
        return Fail(SetwellTexts::NoPrinterName());
    // A driverless install needs no driver file.
    if (!Driverless() && QFileInfo(driverPath_).fileName().isEmpty())
        return Fail(SetwellTexts::NoDriverFile());
    if (portName_.isEmpty())
        return Fail(SetwellTexts::NoPort());
    // Checked before the print system is asked, so an overlong name fails without any query.
    if (!QueueNameFits(QueueName(printerName_)))
        return Fail(SetwellTexts::QueueNameTooLong(QueueName(printerName_), kMaxQueueNameBytes));
    QString queue, display;
    if (!ChooseNewQueue(&queue, &display))
        return false;
    if (Driverless()) {
        if (!InstallDriverless(queue, display))
            return false;
        installedQueue_ = queue;
        installedName_ = display;
        return true;
    }
    const auto staged = system_->StageDriver(driverPath_);
    // A failed staging leaves nothing to undo, so only the error is kept and refused_ stays false.
    if (!staged)
        return Fail(system_->LastError());
    // On failure TakeBack removes the half-made queue and any driver store entry this staging
    // created, appending its own failures to lastError_.
    if (!InstallStaged(queue, display, staged->model)) {
        TakeBack(queue, *staged);
        return false;
    }
    // Known good: a store file the new driver replaced may go now.
    if (staged->replaced)
        system_->KeepDriver(driverPath_);
    // The names are set only once every step has succeeded.
    installedQueue_ = queue;
    installedName_ = display;
    return true;
}

bool PrinterInstaller::InstallStaged(const QString& queue, const QString& display,
                                     const QString& model) {
    // QueueCreated runs only after the set-up program succeeded; either can set lastError_.
    return RunSetupCommand(system_->InstallArguments(queue, display, portName_, model)) &&
           QueueCreated(queue);
}

bool PrinterInstaller::InstallDriverless(const QString& queue, const QString& display) {
    // A usb: port without a serial number has no device URI in the application and is refused
    // before anything is made.
    const QString device = PrinterAppDeviceUri(portName_);
    if (device.isEmpty())
        return Fail(SetwellTexts::PrinterAppNoDevice(portName_));
    // The application's printer takes the queue's own name, which ChooseNewQueue found free there.
    if (!system_->AddAppPrinter(appUri_, queue, appDriver_, device)) {
        refused_ = system_->LastFailure() == PrintSystemFailure::Refused;
        return Fail(SetwellTexts::PrinterAppAddFailed(queue, appUri_, system_->LastError()));
    }
    const QString printerUri = PrinterAppPrinterUri(appUri_, queue);
    if (RunSetupCommand(system_->DriverlessInstallArguments(queue, display, printerUri)) &&
        QueueCreated(queue))
        return true;
    // Nothing stays half-made: the queue (it was free before) and the application's printer.
    const QString why = lastError_;
    // The first reason is kept; cleanup failures are appended after it, one per line.
    QStringList left;
    // The queue is deleted only if it is listed now; when the list cannot be read, it is left
    // without a message.
    if (const auto printers = system_->Printers()) {
        for (const auto& p : *printers)
            if (!p.remote && p.queue == queue && !system_->DeletePrinter(queue))
                left << SetwellTexts::PrinterDeleteFailed(queue, system_->LastError());
    }
    // The application's printer is deleted in every failing case, since AddAppPrinter succeeded
    // above.
    if (!system_->DeleteAppPrinter(appUri_, queue))
        left << SetwellTexts::PrinterAppDeleteFailed(queue, appUri_, system_->LastError());
    lastError_ = left.isEmpty() ? why : why + u'\n' + left.join(u'\n');
    return false;
}

bool PrinterInstaller::QueueCreated(const QString& queue) {
    // The wait gives the print system time to list the new queue before it is looked for.
    std::this_thread::sleep_for(waits_.settle);
    const auto printers = system_->Printers();
    if (!printers)
        return FailFromSystem();
    for (const auto& p : *printers)
        if (!p.remote && p.queue == queue)
            return true;
    // Success needs a local queue of exactly this name.
    return Fail(SetwellTexts::PrinterNotCreated(queue));
}

void PrinterInstaller::TakeBack(const QString& queue, const StagedDriver& staged) {
    // The reason for the failed installation, to which cleanup messages are appended.
    const QString why = lastError_;
    QStringList left;
    // The queue was free before this installation: one there now is its own half.
    if (const auto printers = system_->Printers()) {
        for (const auto& p : *printers)
            if (!p.remote && p.queue == queue && !system_->DeletePrinter(queue))
                left << SetwellTexts::PrinterDeleteFailed(queue, system_->LastError());
    }
    // The staged driver is discarded only when this staging created it; a store file it replaced
    // is left as it is.
    if (staged.created && !system_->DiscardDriver(driverPath_))
        left << system_->LastError();
    lastError_ = left.isEmpty() ? why : why + u'\n' + left.join(u'\n');
}

bool PrinterInstaller::RunSetupCommand(const QStringList& parameters) {
    // A set setupProgram_ overrides the print system's own program.
    const QString program = setupProgram_.isEmpty() ? system_->SetupProgram() : setupProgram_;
    const SetupRun run = RunSetupProcess(program, parameters, waits_.setupTimeout);
    if (!run.started)
        return Fail(SetwellTexts::SetupStartError(run.startError));
    // The timeout is reported in whole seconds, rounded up: 2500 ms is reported as 3.
    if (!run.finished)
        return Fail(SetwellTexts::SetupTimedOut(static_cast<int>(
            std::chrono::ceil<std::chrono::seconds>(waits_.setupTimeout).count())));
    // A failed set-up never counts as success, even when an older printer of that name exists.
    if (run.exitStatus != 0) {
        // lpadmin says "Forbidden" when CUPS refuses this user.
        refused_ = run.output.contains(QLatin1String("Forbidden")) ||
                   run.output.contains(QLatin1String("Unauthorized"));
        // The message carries the exit status and the program's output; refused_ has just been set
        // from words in that output.
        return Fail(SetwellTexts::SetupFailed(run.exitStatus, run.output));
    }
    return true;
}

bool PrinterInstaller::PrinterExists(const QString& name) {
    // Cleared first, so false with an empty lastError_ means no such printer and false with a
    // message means the list could not be read.
    lastError_.clear();
    const auto printers = system_->Printers();
    if (!printers)
        return FailFromSystem();
    // Named by this version's rule, or by the earlier one.
    const QString queue = QueueName(name), legacy = LegacyQueueName(name);
    // A prefix match: any local queue whose name begins with either form counts, copies included.
    for (const auto& p : *printers)
        if (!p.remote && (p.queue.startsWith(queue) || p.queue.startsWith(legacy)))
            return true;
    return false;
}

int PrinterInstaller::CountInstalledDrivers(const QString& name) {
    lastError_.clear();
    refused_ = false;
    const auto printers = system_->Printers();
    if (!printers) {
        // FailFromSystem sets lastError_ and refused_; -1 tells the caller the count is unknown.
        FailFromSystem();
        return -1;
    }
    const QString queue = QueueName(name);
    int count = 0;
    QStringList counted; // the applications' printers that counted queues lead to
    for (const auto& p : *printers) {
        // Every queue whose name contains the queue form is a candidate, remote ones included.
        if (!p.queue.contains(queue))
            continue;
        const auto app = AppPrinterOfQueue(p.deviceUri);
        // A queue counts when its driver is exactly this name, or when it leads to an
        // application's printer and its make and model contains the name.
        if (p.driver == name || (app && IsSeriesModel(p.driver, name))) {
            ++count;
            if (app)
                counted << AppKey(app->appUri, app->name);
        }
    }
    // An application's printer without a queue is an installation too; an application that
    // does not answer holds none that can be counted.
    QStringList apps, ledTo;
    AppsOf(*printers, &apps, &ledTo);
    bool anyInApps = false;
    for (const QString& app : apps) {
        const auto inApp = system_->AppPrinters(app);
        // An application that does not answer contributes nothing, as value_or gives an empty
        // list.
        for (const AppPrinter& p : inApp.value_or(std::vector<AppPrinter>{})) {
            anyInApps = true;
            // The bool adds 0 or 1: a printer counts when its name is an instance name, its model
            // is the series and no counted queue already led to it.
            count += IsInstanceName(p.name, queue) && IsSeriesModel(p.makeAndModel, name) &&
                     !counted.contains(AppKey(app, p.name));
        }
    }
    lastError_.clear();
    // With no queues at all and no printer in any application the result is -1, not 0; an empty
    // print system and an unreachable application give -1.
    if (printers->empty() && !anyInApps)
        return -1;
    return count;
}

void PrinterInstaller::AppsOf(const std::vector<PrinterRecord>& printers, QStringList* apps,
                              QStringList* ledTo) const {
    // The configured application comes first; each further address is added once, from local
    // queues whose device URI leads to a printer application.
    if (!appUri_.isEmpty())
        *apps << appUri_;
    for (const auto& p : printers) {
        const auto app = p.remote ? std::nullopt : AppPrinterOfQueue(p.deviceUri);
        if (!app)
            continue;
        if (!apps->contains(app->appUri))
            *apps << app->appUri;
        // ledTo holds only applications some queue leads to, so the configured one is in it only
        // when a queue leads there; both lists are appended to, not cleared.
        if (!ledTo->contains(app->appUri))
            *ledTo << app->appUri;
    }
}

bool PrinterInstaller::PrinterApps(QStringList* apps, QStringList* ledTo) {
    lastError_.clear();
    const auto printers = system_->Printers();
    if (!printers)
        return FailFromSystem();
    AppsOf(*printers, apps, ledTo);
    return true;
}

bool PrinterInstaller::RemoveAppPrinters(const QString& name, const QStringList& apps,
                                         const QStringList& ledTo, QStringList* messages) {
    const QString queue = QueueName(name);
    bool ok = true;
    for (const QString& app : apps) {
        const auto inApp = system_->AppPrinters(app);
        // An unreachable application is an error only when a queue leads to it; refused_ is ORed,
        // so a refusal from an earlier step stays recorded.
        if (!inApp) {
            // Not running: it holds nothing, unless a queue led to it.
            if (ledTo.contains(app)) {
                ok = false;
                refused_ = refused_ || system_->LastFailure() == PrintSystemFailure::Refused;
                *messages << system_->LastError();
            }
            continue;
        }
        // Only printers that are instances of the queue name and of the series model are deleted;
        // a failure is recorded and the loop goes on with the rest.
        for (const AppPrinter& p : *inApp) {
            if (!IsInstanceName(p.name, queue) || !IsSeriesModel(p.makeAndModel, name))
                continue;
            if (!system_->DeleteAppPrinter(app, p.name)) {
                ok = false;
                refused_ = refused_ || system_->LastFailure() == PrintSystemFailure::Refused;
                *messages << SetwellTexts::PrinterAppDeleteFailed(p.name, app,
                                                                  system_->LastError());
            }
        }
    }
    return ok;
}

int PrinterInstaller::FindPrinterInstances(const QString& name, QStringList& list) {
    lastError_.clear();
    const auto printers = system_->Printers();
    if (!printers) {
        FailFromSystem();
        return -1;
    }
    const QString queue = QueueName(name);
    int appended = 0;
    for (const auto& p : *printers) {
        // Only local queues that are the name, a copy or a legacy copy are appended; list is not
        // cleared, and the result counts only those added here.
        if (!p.remote && IsInstanceName(p.queue, queue)) {
            list << p.queue;
            ++appended;
        }
    }
    return appended;
}

bool PrinterInstaller::PurgePrintJobs(const QString& queue) {
    int status = 0;
    // status receives the purge's status for the message when it fails.
    if (system_->PurgeJobs(queue, &status))
        return true;
    refused_ = system_->LastFailure() == PrintSystemFailure::Refused;
    return Fail(SetwellTexts::PurgeFailed(status));
}

bool PrinterInstaller::RemovePrinter(const QString& queue) {
    lastError_.clear();
    refused_ = false;
    const auto printers = system_->Printers();
    if (!printers)
        return FailFromSystem();
    bool exists = false;
    for (const auto& p : *printers)
        exists = exists || (!p.remote && p.queue == queue);
    // A queue that is not there counts as removed.
    if (!exists)
        return true;
    // Jobs are purged before the queue is deleted; a failed purge leaves the queue in place.
    if (!PurgePrintJobs(queue))
        return false;
    if (!system_->DeletePrinter(queue)) {
        refused_ = system_->LastFailure() == PrintSystemFailure::Refused;
        return Fail(SetwellTexts::PrinterDeleteFailed(queue, system_->LastError()));
    }
    return true;
}

bool PrinterInstaller::DeleteUnusedDriver(const QString& modelName) {
    lastError_.clear();
    refused_ = false;
    const auto printers = system_->Printers();
    if (!printers)
        return FailFromSystem();
    // The queues using the driver are gathered before the stored drivers are read.
    QStringList users;
    for (const auto& p : *printers)
        if (!p.remote && p.driver == modelName)
            users << p.queue;
    const auto models = system_->StoredDrivers();
    if (!models)
        return Fail(system_->LastError());
    // A driver that is not stored counts as deleted, even if queues name it.
    if (!models->contains(modelName))
        return true;
    // A stored driver still used by a local queue is kept, and the failure lists those queues.
    if (!users.isEmpty())
        return Fail(SetwellTexts::DriverInUse(modelName, users));
    if (!system_->DeleteDriver(modelName))
        return Fail(system_->LastError());
    return true;
}

bool PrinterInstaller::DeletePrinterAndDriver(const QString& name) {
    // The name serves as the printer name, whose queue form is removed, and as the driver model;
    // the driver is looked at only when the removal succeeded.
    return RemovePrinter(QueueName(name)) && DeleteUnusedDriver(name);
}

bool PrinterInstaller::SetDefaultPrinter(const QString& name) {
    // Runs through the set-up program, so a failure sets lastError_ and refused_ as
    // RunSetupCommand does.
    return RunSetupCommand(system_->DefaultPrinterArguments(QueueName(name)));
}
