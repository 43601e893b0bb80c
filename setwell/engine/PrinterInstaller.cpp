#include "PrinterInstaller.h"

#include "CupsPrintSystem.h"
#include "QueueName.h"
#include "SetupProcess.h"
#include "SetwellTexts.h"

#include <QFileInfo>
#include <thread>

PrinterInstaller::PrinterInstaller(std::unique_ptr<PrintSystem> system)
    : system_(system ? std::move(system) : std::make_unique<CupsPrintSystem>()),
      moduleDirectory_(QStringLiteral(":/setwell/drivers/")) {}

PrinterInstaller::~PrinterInstaller() = default;

bool PrinterInstaller::fail(const QString& reason) {
    lastError_ = reason;
    return false;
}

bool PrinterInstaller::Store(QString& field, const QString& value, int capacity,
                             const QString& what) {
    if (value.size() > capacity - 1)
        return fail(SetwellTexts::TooLong(what, capacity - 1, value));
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

bool PrinterInstaller::Install() {
    if (printerName_.isEmpty())
        return fail(SetwellTexts::NoPrinterName());
    if (QFileInfo(driverPath_).fileName().isEmpty())
        return fail(SetwellTexts::NoDriverFile());
    if (portName_.isEmpty())
        return fail(SetwellTexts::NoPort());
    const QString queue = QueueName(printerName_);
    if (!QueueNameFits(queue))
        return fail(SetwellTexts::QueueNameTooLong(queue, kMaxQueueNameBytes));
    const auto model = system_->stageDriver(driverPath_);
    if (!model)
        return fail(system_->lastError());
    if (!RunSetupCommand(system_->installArguments(queue, printerName_, portName_, *model)))
        return false;
    std::this_thread::sleep_for(waits_.settle);
    if (!PrinterExists(printerName_))
        return fail(lastError_.isEmpty() ? SetwellTexts::PrinterNotCreated(queue) : lastError_);
    return true;
}

bool PrinterInstaller::RunSetupCommand(const QStringList& parameters) {
    const QString program = setupProgram_.isEmpty() ? system_->setupProgram() : setupProgram_;
    const SetupRun run = RunSetupProcess(program, parameters, waits_.setupTimeout);
    if (!run.started)
        return fail(SetwellTexts::SetupStartError(run.startError));
    if (!run.finished)
        return fail(SetwellTexts::SetupTimedOut(static_cast<int>(
            std::chrono::ceil<std::chrono::seconds>(waits_.setupTimeout).count())));
    // A failed set-up never counts as success, even when an older printer of that name exists.
    if (run.exitStatus != 0)
        return fail(SetwellTexts::SetupFailed(run.exitStatus, run.output));
    return true;
}

bool PrinterInstaller::PrinterExists(const QString& name) {
    lastError_.clear();
    const auto printers = system_->printers();
    if (!printers) {
        lastError_ = system_->lastError();
        return false;
    }
    const QString queue = QueueName(name);
    for (const auto& p : *printers)
        if (!p.remote && p.queue.startsWith(queue))
            return true;
    return false;
}

int PrinterInstaller::CountInstalledDrivers(const QString& name) {
    lastError_.clear();
    const auto printers = system_->printers();
    if (!printers) {
        lastError_ = system_->lastError();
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
    const auto printers = system_->printers();
    if (!printers) {
        lastError_ = system_->lastError();
        return -1;
    }
    const QString queue = QueueName(name);
    const int n = queue.size();
    int appended = 0;
    for (const auto& p : *printers) {
        if (p.remote)
            continue;
        // The name itself, or the name, one character (a blank made '_') and "(...)".
        const bool exact = p.queue == queue;
        const bool copy =
            p.queue.size() > n + 2 && p.queue.startsWith(queue) && p.queue.at(n + 1) == u'(';
        if (exact || copy) {
            list << p.queue;
            ++appended;
        }
    }
    return appended;
}

bool PrinterInstaller::PurgePrintJobs(const QString& queue) {
    int status = 0;
    if (system_->purgeJobs(queue, &status))
        return true;
    return fail(SetwellTexts::PurgeFailed(status));
}

bool PrinterInstaller::DeletePrinterAndDriver(const QString& name) {
    lastError_.clear();
    const QString queue = QueueName(name);
    const auto before = system_->printers();
    bool exists = false;
    for (const auto& p : before.value_or(std::vector<PrinterRecord>{}))
        exists = exists || (!p.remote && p.queue == queue);
    QString printerError;
    if (exists) {
        if (!PurgePrintJobs(queue))
            return false;
        if (!system_->deletePrinter(queue))
            printerError = SetwellTexts::PrinterDeleteFailed(queue, system_->lastError());
    }
    // The driver named after the printer: the store's model whose queue form is this queue.
    const auto models = system_->storedDrivers();
    QString model;
    for (const QString& m : models.value_or(QStringList()))
        if (QueueName(m) == queue)
            model = m;
    if (model.isEmpty())
        return fail(printerError.isEmpty() ? SetwellTexts::NoSuchDriver(name) : printerError);
    const auto after = system_->printers();
    if (!after)
        return fail(system_->lastError());
    for (const auto& p : *after)
        if (!p.remote && p.driver == model)
            return fail(SetwellTexts::DriverInUse(model, p.queue));
    if (!system_->deleteDriver(model))
        return fail(system_->lastError());
    return true;
}

bool PrinterInstaller::SetDefaultPrinter(const QString& name) {
    return RunSetupCommand(system_->defaultPrinterArguments(QueueName(name)));
}
