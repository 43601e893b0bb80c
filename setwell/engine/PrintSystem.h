#pragma once
// The print system as the engine needs it. The one implementation is CupsPrintSystem
// (engine/cups); the engine's rules (names, counts, removal order) stay outside it.
//
// Failure: std::nullopt or false, with lastError() describing it. Not thread-safe: each thread
// uses its own object (Interrupt excepted).

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// Why the last operation failed, where the caller acts on it.
enum class PrintSystemFailure {
    None,
    Unreachable, // no connection to the print system
    TimedOut,    // it took the request but did not answer in time
    Refused,     // it answered that this user may not do that
    Other,
};

// A driver file made available to the set-up program.
struct StagedDriver {
    QString model;         // the model argument of the set-up program
    bool created = false;  // the file was written now (a failed installation takes it back)
    bool replaced = false; // it replaced a file of that name, which is kept aside until the
                           // installation is known good (KeepDriver) or taken back (DiscardDriver)
};

// Whether this process may write the driver store, and why not.
struct DriverStoreAccess {
    bool writable = false;
    bool needsRights = false; // refused to this user: an administrator could write it
    QString reason;           // why it cannot be written; empty when it can
};

// Where a print job stands.
struct JobStatus {
    enum class State { Pending, Held, Processing, Stopped, Canceled, Aborted, Completed };
    State state = State::Pending;
    QString reasons;        // job-state-reasons, comma-separated
    QString printerMessage; // what the printer (its backend) said last
    // job-printer-state-reasons: the printer's reasons as the job last saw them, kept once it
    // ended ("none" left out)
    QStringList printerReasons;
    bool Ended() const {
        return state == State::Canceled || state == State::Aborted || state == State::Completed;
    }
};

// What a queue's printer reports about itself (its driver's and backend's STATE: lines).
struct QueuePrinterState {
    QStringList reasons; // printer-state-reasons, "none" left out: "media-empty-error", ...
    QString message;     // printer-state-message
};

// A queue as the printer doctor examines it.
struct QueueFacts {
    QString makeAndModel;  // printer-make-and-model: the ModelName of the queue's PPD
    QString deviceUri;     // device-uri
    bool accepting = true; // printer-is-accepting-jobs
    bool stopped = false;  // printer-state is stopped (disabled, or stopped after a failure)
    QString stateMessage;  // printer-state-message: why, as CUPS recorded it
    QStringList reasons;   // printer-state-reasons, "none" left out
    QString errorPolicy;   // printer-error-policy
    QString driverVersion; // the FileVersion of the queue's PPD; empty without one
    struct Job {
        int id = 0;
        JobStatus::State state = JobStatus::State::Pending;
        qint64 ageSeconds = 0; // since it was sent
    };
    std::vector<Job> jobs; // the jobs that have not ended, oldest first
};

// What the doctor mends on a queue without the set-up program.
enum class QueueRepair {
    Resume,          // the queue takes up its jobs again (cupsenable)
    AcceptJobs,      // the queue takes new jobs (cupsaccept)
    RetryCurrentJob, // printer-error-policy retry-current-job
    MakeDefault,     // the print system's default printer
};

struct PrinterRecord {
    QString queue;       // the queue name (printer-name)
    QString displayName; // printer-info
    QString driver;      // printer-make-and-model: the ModelName of the PPD in use
    bool remote = false; // a printer of another server (a connection), not a local queue
    QString deviceUri;   // device-uri: where the queue sends its jobs
};

// A printer inside the printer application (setwell-printer-app).
struct AppPrinter {
    int id = 0;           // printer-id, which the application's system service names it by
    QString name;         // printer-name
    QString makeAndModel; // printer-make-and-model: the driver's make and model
};

class PrintSystem {
public:
    virtual ~PrintSystem() = default;

    // Every printer the print system knows, local queues and connections, in its order.
    // nullopt when it could not be asked; an empty list when it has no printer at all.
    virtual std::optional<std::vector<PrinterRecord>> Printers() = 0;

    // Device URIs the print system finds for the given URI schemes only (never others: some
    // backends would search the network).
    virtual std::optional<QStringList> DeviceUris(const QStringList& schemes) = 0;

    // Cancels every job of the queue. On failure *status receives the print system's code.
    virtual bool PurgeJobs(const QString& queue, int* status) = 0;
    virtual bool DeletePrinter(const QString& queue) = 0;

    // Makes the driver file (a readable path, also a Qt resource) available to the set-up
    // program, copying it into the driver store when it is missing there (or holds another
    // model). Gives the model argument for installArguments.
    virtual std::optional<StagedDriver> StageDriver(const QString& driverPath) = 0;
    // Takes back a driver file that StageDriver created: the file it replaced returns.
    virtual bool DiscardDriver(const QString& driverPath) = 0;
    // The installation is good: the file StageDriver replaced is let go.
    virtual bool KeepDriver(const QString& driverPath) = 0;
    // Whether this process may write the driver store, and why not.
    virtual DriverStoreAccess StoreAccess() const = 0;
    // The model names (PPD ModelName) of the drivers in the store; nullopt when it cannot be read.
    virtual std::optional<QStringList> StoredDrivers() = 0;
    // Removes every driver file of the store whose model name is modelName exactly; false when
    // there is none or one could not be removed.
    virtual bool DeleteDriver(const QString& modelName) = 0;

    // Prints UTF-8 text through the queue as one job; gives its id.
    virtual std::optional<int> PrintText(const QString& queue, const QString& title,
                                         const QByteArray& text) = 0;
    // Where the job stands now.
    virtual std::optional<JobStatus> JobStatusOf(int jobId) = 0;
    // Cancels one job (a job that has ended already counts as done).
    virtual bool CancelJob(int jobId) = 0;
    // What the queue's printer reports now.
    virtual std::optional<QueuePrinterState> PrinterStatusOf(const QString& queue) = 0;

    // What the printer doctor looks at: the queue's state, policy, driver and waiting jobs;
    // the default printer's queue name (empty when there is none).
    virtual std::optional<QueueFacts> FactsOf(const QString& queue) = 0;
    virtual std::optional<QString> DefaultQueue() = 0;
    // Mends one thing of the queue; false with LastError (Refused: needs an administrator).
    virtual bool Repair(const QString& queue, QueueRepair repair) = 0;
    // Lets a held job print.
    virtual bool ReleaseJob(int jobId) = 0;

    // The set-up program and its argument vectors.
    virtual QString SetupProgram() const = 0;
    virtual QStringList InstallArguments(const QString& queue, const QString& displayName,
                                         const QString& port, const QString& model) const = 0;
    virtual QStringList DefaultPrinterArguments(const QString& queue) const = 0;
    // The set-up program's arguments for a driverless queue on an IPP Everywhere printer.
    virtual QStringList DriverlessInstallArguments(const QString& queue, const QString& displayName,
                                                   const QString& printerUri) const = 0;

    // The printer application at appUri (ipp://HOST:PORT): its printers; a printer added with
    // one of its drivers on a device URI; a printer deleted (one that is not there counts as
    // gone). Failing with Unreachable when nothing answers there.
    virtual std::optional<std::vector<AppPrinter>> AppPrinters(const QString& appUri) = 0;
    virtual bool AddAppPrinter(const QString& appUri, const QString& name, const QString& driver,
                               const QString& deviceUri) = 0;
    virtual bool DeleteAppPrinter(const QString& appUri, const QString& name) = 0;

    virtual QString LastError() const = 0;
    virtual PrintSystemFailure LastFailure() const = 0;

    // From any thread: the request this object's thread waits for ends at once, failing, and so
    // does every later one. Lets an owner end a long search instead of waiting for it.
    virtual void Interrupt() = 0;
};

// The machine's print system (CUPS; made in engine/cups, so callers above the engine never see
// its headers). One object per thread.
std::unique_ptr<PrintSystem> NewPrintSystem();
