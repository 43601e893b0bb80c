#include "PrinterInstaller.h"

#include "QueueName.h"
#include "SetupProcess.h"
#include "SetwellTexts.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <thread>

namespace {
// What QueueName makes of CopyName's suffix " (Copy N)".
const QRegularExpression kCopySuffix(QStringLiteral("^_Copy_[0-9]+$"));
} // namespace

PrinterInstaller::PrinterInstaller(std::unique_ptr<PrintSystem> system)
    : system_(system ? std::move(system) : NewPrintSystem()),
      moduleDirectory_(QStringLiteral(":/setwell/drivers/")) {}

PrinterInstaller::~PrinterInstaller() = default;

bool PrinterInstaller::Fail(const QString& reason) {
    lastError_ = reason;
    return false;
}

bool PrinterInstaller::FailFromSystem() {
    refused_ = system_->LastFailure() == PrintSystemFailure::Refused;
    return Fail(system_->LastError());
}

bool PrinterInstaller::Store(QString& field, const QString& value, int capacity,
                             const QString& what) {
    if (value.size() > capacity - 1)
        return Fail(SetwellTexts::TooLong(what, capacity - 1, value));
    field = value;
    return true;
}

bool PrinterInstaller::SetPrinterName(const QString& name) {
    return Store(printerName_, name, kPrinterNameCapacity, SetwellTexts::FieldPrinterName());
}

bool PrinterInstaller::SetInfFile(const QString& fileName) {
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
    auto taken = [&](const QString& q) {
        for (const auto& p : *printers)
            if (!p.remote && p.queue == q)
                return true;
        return false;
    };
    // A copy an earlier version named by its rule keeps its number.
    auto nameTaken = [&](const QString& name) {
        return taken(QueueName(name)) || taken(LegacyQueueName(name));
    };
    *display = printerName_;
    for (int copy = 1; nameTaken(*display); ++copy)
        *display = SetwellTexts::CopyName(printerName_, copy);
    *queue = QueueName(*display);
    if (!QueueNameFits(*queue))
        return Fail(SetwellTexts::QueueNameTooLong(*queue, kMaxQueueNameBytes));
    return true;
}

bool PrinterInstaller::Install() {
    installedQueue_.clear();
    installedName_.clear();
    refused_ = false;
    if (printerName_.isEmpty())
        return Fail(SetwellTexts::NoPrinterName());
    if (QFileInfo(driverPath_).fileName().isEmpty())
        return Fail(SetwellTexts::NoDriverFile());
    if (portName_.isEmpty())
        return Fail(SetwellTexts::NoPort());
    if (!QueueNameFits(QueueName(printerName_)))
        return Fail(SetwellTexts::QueueNameTooLong(QueueName(printerName_), kMaxQueueNameBytes));
    QString queue, display;
    if (!ChooseNewQueue(&queue, &display))
        return false;
    const auto staged = system_->StageDriver(driverPath_);
    if (!staged)
        return Fail(system_->LastError());
    if (!InstallStaged(queue, display, staged->model)) {
        TakeBack(queue, *staged);
        return false;
    }
    // Known good: a store file the new driver replaced may go now.
    if (staged->replaced)
        system_->KeepDriver(driverPath_);
    installedQueue_ = queue;
    installedName_ = display;
    return true;
}

bool PrinterInstaller::InstallStaged(const QString& queue, const QString& display,
                                     const QString& model) {
    if (!RunSetupCommand(system_->InstallArguments(queue, display, portName_, model)))
        return false;
    std::this_thread::sleep_for(waits_.settle);
    const auto printers = system_->Printers();
    if (!printers)
        return FailFromSystem();
    for (const auto& p : *printers)
        if (!p.remote && p.queue == queue)
            return true;
    return Fail(SetwellTexts::PrinterNotCreated(queue));
}

void PrinterInstaller::TakeBack(const QString& queue, const StagedDriver& staged) {
    const QString why = lastError_;
    QStringList left;
    // The queue was free before this installation: one there now is its own half.
    if (const auto printers = system_->Printers()) {
        for (const auto& p : *printers)
            if (!p.remote && p.queue == queue && !system_->DeletePrinter(queue))
                left << SetwellTexts::PrinterDeleteFailed(queue, system_->LastError());
    }
    if (staged.created && !system_->DiscardDriver(driverPath_))
        left << system_->LastError();
    lastError_ = left.isEmpty() ? why : why + u'\n' + left.join(u'\n');
}

bool PrinterInstaller::RunSetupCommand(const QStringList& parameters) {
    const QString program = setupProgram_.isEmpty() ? system_->SetupProgram() : setupProgram_;
    const SetupRun run = RunSetupProcess(program, parameters, waits_.setupTimeout);
    if (!run.started)
        return Fail(SetwellTexts::SetupStartError(run.startError));
    if (!run.finished)
        return Fail(SetwellTexts::SetupTimedOut(static_cast<int>(
            std::chrono::ceil<std::chrono::seconds>(waits_.setupTimeout).count())));
    // A failed set-up never counts as success, even when an older printer of that name exists.
    if (run.exitStatus != 0) {
        // lpadmin says "Forbidden" when CUPS refuses this user.
        refused_ = run.output.contains(QLatin1String("Forbidden")) ||
                   run.output.contains(QLatin1String("Unauthorized"));
        return Fail(SetwellTexts::SetupFailed(run.exitStatus, run.output));
    }
    return true;
}

bool PrinterInstaller::PrinterExists(const QString& name) {
    lastError_.clear();
    const auto printers = system_->Printers();
    if (!printers)
        return FailFromSystem();
    // Named by this version's rule, or by the earlier one.
    const QString queue = QueueName(name), legacy = LegacyQueueName(name);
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
        FailFromSystem();
        return -1;
    }
    if (printers->empty())
        return -1;
    const QString queue = QueueName(name);
    int count = 0;
    for (const auto& p : *printers)
        count += p.queue.contains(queue) && p.driver == name;
    return count;
}

int PrinterInstaller::FindPrinterInstances(const QString& name, QStringList& list) {
    lastError_.clear();
    const auto printers = system_->Printers();
    if (!printers) {
        FailFromSystem();
        return -1;
    }
    const QString queue = QueueName(name);
    const int n = queue.size();
    int appended = 0;
    for (const auto& p : *printers) {
        if (p.remote)
            continue;
        // The name itself, a copy named by this version ("..._Copy_1"), or one named by
        // earlier versions: the name, one character (a blank made '_') and "(...)".
        const bool exact = p.queue == queue;
        const bool copy = p.queue.startsWith(queue) && kCopySuffix.match(p.queue.mid(n)).hasMatch();
        const bool legacyCopy =
            p.queue.size() > n + 2 && p.queue.startsWith(queue) && p.queue.at(n + 1) == u'(';
        if (exact || copy || legacyCopy) {
            list << p.queue;
            ++appended;
        }
    }
    return appended;
}

bool PrinterInstaller::PurgePrintJobs(const QString& queue) {
    int status = 0;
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
    if (!exists)
        return true;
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
    QStringList users;
    for (const auto& p : *printers)
        if (!p.remote && p.driver == modelName)
            users << p.queue;
    const auto models = system_->StoredDrivers();
    if (!models)
        return Fail(system_->LastError());
    if (!models->contains(modelName))
        return true;
    if (!users.isEmpty())
        return Fail(SetwellTexts::DriverInUse(modelName, users));
    if (!system_->DeleteDriver(modelName))
        return Fail(system_->LastError());
    return true;
}

bool PrinterInstaller::DeletePrinterAndDriver(const QString& name) {
    return RemovePrinter(QueueName(name)) && DeleteUnusedDriver(name);
}

bool PrinterInstaller::SetDefaultPrinter(const QString& name) {
    return RunSetupCommand(system_->DefaultPrinterArguments(QueueName(name)));
}
