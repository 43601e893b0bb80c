#pragma once
// PrintSystem on CUPS: libcups (IPP) for printers, devices, jobs and deletion; lpadmin as the
// set-up program; the driver store under CUPS's data folder. The server is libcups' choice
// (CUPS_SERVER, client.conf, the local socket).
//
// Every request names the user (requesting-user-name), as CUPS' own tools do: a server that
// authorises by that name refuses nameless administration. Every request is bounded: a server
// that takes the connection but never answers fails with "timed out" after kRequestSeconds
// (device listing: the backends' time on top).
//
// One object per thread: libcups keeps its last error per thread.

#include "DriverStore.h"
#include "PrintSystem.h"

class CupsPrintSystem : public PrintSystem {
public:
    CupsPrintSystem();

    std::optional<std::vector<PrinterRecord>> printers() override;
    std::optional<QStringList> deviceUris(const QStringList& schemes) override;
    bool purgeJobs(const QString& queue, int* status) override;
    bool deletePrinter(const QString& queue) override;
    std::optional<StagedDriver> stageDriver(const QString& driverPath) override;
    bool discardDriver(const QString& driverPath) override;
    bool driverStoreWritable() const override { return store_.writable(); }
    std::optional<QStringList> storedDrivers() override;
    bool deleteDriver(const QString& modelName) override;
    QString setupProgram() const override;
    QStringList installArguments(const QString& queue, const QString& displayName,
                                 const QString& port, const QString& model) const override;
    QStringList defaultPrinterArguments(const QString& queue) const override;
    QString lastError() const override { return lastError_; }
    PrintSystemFailure lastFailure() const override { return lastFailure_; }

    // Seconds the backends get to report their devices.
    static constexpr int kDeviceTimeoutSeconds = 10;
    // Seconds a request may wait for the server's answer (and for the connection).
    static constexpr int kRequestSeconds = 15;

private:
    struct Request;
    bool failWith(PrintSystemFailure failure, const QString& error);
    // Sends the request (taking it) and keeps the answer; false with the failure set.
    bool run(Request& request, const char* resource);

    DriverStore store_;
    QString lastError_;
    PrintSystemFailure lastFailure_ = PrintSystemFailure::None;
};
