#pragma once
// The installation record: what one installation needs, and the print-system operations of
// installing, looking up and removing printers.
//
// Fields keep the classic capacities (terminator included): a value that does not fit is
// rejected with lastError() set, never cut short. Operations report failure by false (or -1
// for counts) and leave the reason in lastError(); nothing here shows a message.
//
// Threads: one thread at a time. The wizard fills the fields on its thread before it starts
// InstallThread, which then alone uses the object until it has set the status.

#include "PrintSystem.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

// The waits of an installation; tests shorten them.
struct InstallWaits {
    std::chrono::milliseconds setupTimeout{120000}; // the set-up program's bound
    std::chrono::milliseconds settle{500};          // before the new printer is looked for
    std::chrono::milliseconds successPause{100};    // before a success is handed over
};

class PrinterInstaller {
public:
    static constexpr int kModuleDirectoryCapacity = 260;
    static constexpr int kDriverPathCapacity = 260;
    static constexpr int kPrinterNameCapacity = 200;
    static constexpr int kPortNameCapacity = 200;

    // Uses CUPS when no print system is given.
    explicit PrinterInstaller(std::unique_ptr<PrintSystem> system = nullptr);
    ~PrinterInstaller();
    PrinterInstaller(const PrinterInstaller&) = delete;
    PrinterInstaller& operator=(const PrinterInstaller&) = delete;

    // The print system this record works on (same thread rules as the record).
    PrintSystem& System() { return *system_; }

    // Where the shipped drivers are (inside the program), ending with '/'.
    const QString& ModuleDirectory() const { return moduleDirectory_; }

    bool SetPrinterName(const QString& name); // at most 199 characters
    bool SetInfFile(const QString& fileName); // driver path = module directory + fileName, <= 259
    bool SetPortName(const QString& port);    // at most 199 characters
    // The driverless way: Install adds the printer to the printer application at appUri
    // (ipp://HOST:PORT, loopback) with the driver appDriver, and makes a CUPS queue on it with
    // lpadmin -m everywhere. An empty appDriver goes back to the PPD driver.
    void SetDriverless(const QString& appUri, const QString& appDriver);
    bool Driverless() const { return !appDriver_.isEmpty(); }
    // The printer application that counting and removal look at beside the ones CUPS' queues
    // lead to (default: DefaultPrinterAppUri()).
    void SetPrinterApp(const QString& appUri) { appUri_ = appUri; }
    const QString& PrinterApp() const { return appUri_; }
    const QString& GetPrinterName() const { return printerName_; }
    const QString& DriverPath() const { return driverPath_; }
    const QString& PortName() const { return portName_; }

    // Installs the driver and the printer with the stored fields: stages the driver, runs the
    // set-up program, waits `settle`, and succeeds when the program succeeded and the new
    // printer exists. Driverless: the printer is added to the application first (under the
    // queue's name, which must be free there too) and the queue made on it; a failure takes
    // both back. An existing printer of that name is left as it is: the new one becomes
    // the first free copy, "NAME (Copy N)". Nothing stays half-installed: whatever fails after
    // the driver was staged (the set-up program, the print system going away, the check)
    // takes back the driver file, returns a store file it replaced and removes a queue the
    // set-up program left behind.
    bool Install();
    // After a successful Install: the queue made and the name it shows.
    const QString& InstalledQueue() const { return installedQueue_; }
    const QString& InstalledName() const { return installedName_; }

    // Runs the set-up program with these arguments, waiting at most the set-up timeout. False
    // when it could not start (LastError() = the start error text), did not end in time (it is
    // then ended) or failed.
    bool RunSetupCommand(const QStringList& parameters);

    // Some local printer's queue name begins with the queue name of `name`.
    bool PrinterExists(const QString& name);
    // Printers, local ones and connections, whose queue name contains the queue name of `name`
    // and whose driver is `name` (or, driverless, whose make and model is the series `name`),
    // and the printers of that series so named inside the printer applications (the one set
    // and those the queues lead to) that no such queue leads to. -1 when the print system
    // cannot be asked or no printer is found at all.
    int CountInstalledDrivers(const QString& name);
    // The printer applications to look at: the one set, and those local queues lead to
    // (*ledTo: only these). False with LastError() set when the print system cannot be asked.
    bool PrinterApps(QStringList* apps, QStringList* ledTo);
    // Deletes the printers of the series `name` inside those applications (named as
    // FindPrinterInstances names queues, of that series' make and model). An application that
    // does not answer is a failure only when a queue led to it (it then held our printer).
    // Appends what failed to *messages; true when nothing did.
    bool RemoveAppPrinters(const QString& name, const QStringList& apps, const QStringList& ledTo,
                           QStringList* messages);
    // Appends the local printers named `name` or "`name` (...)" (queue names); returns how many,
    // or -1 when the print system cannot be asked.
    int FindPrinterInstances(const QString& name, QStringList& list);
    // Cancels every job of the printer; on failure LastError() is the purge message.
    bool PurgePrintJobs(const QString& queue);
    // Removes the local printer (queue name) after purging its jobs; true when it is gone (also
    // when it was not there).
    bool RemovePrinter(const QString& queue);
    // Removes the store's driver of that model name once no local printer uses it; true when it
    // is gone (also when it was not there). A printer still using it is named in LastError().
    bool DeleteUnusedDriver(const QString& modelName);
    // Removes the printer `name` and then the driver of that name once unused: true when both
    // are gone.
    bool DeletePrinterAndDriver(const QString& name);
    // Makes the printer the default printer (lpadmin -d).
    bool SetDefaultPrinter(const QString& name);

    // Whether this process may install: it may write the driver store; else why not.
    DriverStoreAccess InstallAccess() const { return system_->StoreAccess(); }
    // Whether the last failure was the print system refusing this user.
    bool Refused() const { return refused_; }

    const QString& LastError() const { return lastError_; }

    const InstallWaits& Waits() const { return waits_; }
    void SetWaits(const InstallWaits& waits) { waits_ = waits; }
    // Another set-up program than the print system's (tests: missing, failing, hanging ones).
    void SetSetupProgram(const QString& program) { setupProgram_ = program; }

private:
    bool Fail(const QString& reason);
    bool Store(QString& field, const QString& value, int capacity, const QString& what);
    bool FailFromSystem();
    // The queue and display name of the new printer: the name, or its first free copy.
    bool ChooseNewQueue(QString* queue, QString* display);
    // The set-up program and the check of the staged driver's installation.
    bool InstallStaged(const QString& queue, const QString& display, const QString& model);
    // The driverless installation of Install.
    bool InstallDriverless(const QString& queue, const QString& display);
    // After `settle`: the queue the set-up program made is there.
    bool QueueCreated(const QString& queue);
    void AppsOf(const std::vector<PrinterRecord>& printers, QStringList* apps,
                QStringList* ledTo) const;
    // After a failed installation: a queue left behind goes, the driver file is taken back.
    // LastError() keeps the failure's reason.
    void TakeBack(const QString& queue, const StagedDriver& staged);

    std::unique_ptr<PrintSystem> system_;
    QString moduleDirectory_;
    QString driverPath_;
    QString printerName_;
    QString portName_;
    QString lastError_;
    bool refused_ = false;
    QString installedQueue_;
    QString installedName_;
    QString setupProgram_;
    InstallWaits waits_;
    QString appUri_;
    QString appDriver_;
};
