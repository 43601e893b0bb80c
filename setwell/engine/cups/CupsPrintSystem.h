#pragma once
// PrintSystem on CUPS: libcups (IPP) for printers, devices, jobs and deletion; lpadmin as the
// set-up program; the driver store under CUPS's data folder. libcups also speaks to the
// printer application's system service (Get-Printers, Create-Printer, Delete-Printer). The server
// is libcups' choice (CUPS_SERVER, client.conf, the local socket).
//
// Every request names the user (requesting-user-name), as CUPS' own tools do: a server that
// authorises by that name refuses nameless administration. Every request is bounded: a server
// that takes the connection but never answers fails with "timed out" after kRequestSeconds
// (device listing: the backends' time on top).
//
// One object per thread: libcups keeps its last error per thread.

#include "DriverStore.h"
#include "PrintSystem.h"

#include <mutex>

class CupsPrintSystem : public PrintSystem {
public:
    CupsPrintSystem();

    std::optional<std::vector<PrinterRecord>> Printers() override;
    std::optional<QStringList> DeviceUris(const QStringList& schemes) override;
    bool PurgeJobs(const QString& queue, int* status) override;
    bool DeletePrinter(const QString& queue) override;
    std::optional<StagedDriver> StageDriver(const QString& driverPath) override;
    bool DiscardDriver(const QString& driverPath) override;
    bool KeepDriver(const QString& driverPath) override;
    DriverStoreAccess StoreAccess() const override { return store_.Access(); }
    std::optional<QStringList> StoredDrivers() override;
    bool DeleteDriver(const QString& modelName) override;
    std::optional<int> PrintText(const QString& queue, const QString& title,
                                 const QByteArray& text) override;
    std::optional<JobStatus> JobStatusOf(int jobId) override;
    bool CancelJob(int jobId) override;
    std::optional<QueuePrinterState> PrinterStatusOf(const QString& queue) override;
    // (In CupsQueueCare.cpp.)
    std::optional<QueueFacts> FactsOf(const QString& queue) override;
    std::optional<QString> DefaultQueue() override;
    bool Repair(const QString& queue, QueueRepair repair) override;
    bool ReleaseJob(int jobId) override;
    QString SetupProgram() const override;
    QStringList InstallArguments(const QString& queue, const QString& displayName,
                                 const QString& port, const QString& model) const override;
    QStringList DefaultPrinterArguments(const QString& queue) const override;
    QStringList DriverlessInstallArguments(const QString& queue, const QString& displayName,
                                           const QString& printerUri) const override;
    std::optional<std::vector<AppPrinter>> AppPrinters(const QString& appUri) override;
    bool AddAppPrinter(const QString& appUri, const QString& name, const QString& driver,
                       const QString& deviceUri) override;
    bool DeleteAppPrinter(const QString& appUri, const QString& name) override;
    QString LastError() const override { return lastError_; }
    PrintSystemFailure LastFailure() const override { return lastFailure_; }
    void Interrupt() override;

    // Seconds the backends get to report their devices.
    static constexpr int kDeviceTimeoutSeconds = 10;
    // Seconds a request may wait for the server's answer (and for the connection).
    static constexpr int kRequestSeconds = 15;

private:
    struct Request;
    bool FailWith(PrintSystemFailure failure, const QString& error);
    // Sends the request (taking it) and keeps the answer; false with the failure set. A
    // document, when given, follows the request.
    bool Run(Request& request, const char* resource, const QByteArray* document = nullptr);

    DriverStore store_;
    QString lastError_;
    PrintSystemFailure lastFailure_ = PrintSystemFailure::None;
    // The connection a request waits on, for Interrupt from another thread.
    std::mutex liveMutex_;
    int liveFd_ = -1;
    bool interrupted_ = false;
};
