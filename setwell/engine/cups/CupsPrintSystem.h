#pragma once
// PrintSystem on CUPS: libcups (IPP) for printers, devices, jobs and deletion; lpadmin as the
// set-up program; the driver store under CUPS's data folder. The server is libcups' choice
// (CUPS_SERVER, client.conf, the local socket).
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
    std::optional<QString> stageDriver(const QString& driverPath) override;
    std::optional<QStringList> storedDrivers() override;
    bool deleteDriver(const QString& modelName) override;
    QString setupProgram() const override;
    QStringList installArguments(const QString& queue, const QString& displayName,
                                 const QString& port, const QString& model) const override;
    QStringList defaultPrinterArguments(const QString& queue) const override;
    QString lastError() const override { return lastError_; }

    // Seconds the backends get to report their devices.
    static constexpr int kDeviceTimeoutSeconds = 10;

private:
    DriverStore store_;
    QString lastError_;
};
