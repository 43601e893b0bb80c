#pragma once
// The removal worker: deletes the local printers named after a series (also its copies),
// their jobs and then the series' driver, on its own thread.

#include <QString>
#include <QStringList>
#include <atomic>
#include <thread>

class PrinterInstaller;

struct RemovalResult {
    bool ok = true;       // the printers and the driver are gone
    QStringList found;    // queue names, in the print system's order
    QStringList messages; // why removals failed, one per failure
    bool refused = false; // the print system refused this user (no administrator rights)
};

// The worker's steps, on the calling thread: every printer found, with its jobs, then the
// series' printers inside the printer applications (driverless installations), then the
// series' driver (the model named seriesName) once no printer uses it. Success exactly when the
// printers and the driver are gone; each failure names what is left and why. The name has at
// most 99 characters (longer: failure). A printer list that cannot be read is a failure:
// nothing was looked at, so nothing may be reported as deleted.
RemovalResult RemovePrinterInstances(PrinterInstaller& remover, const QString& seriesName);

class DeleteThread {
public:
    static constexpr int kMaxNameCharacters = 99;

    // remover must outlive this object and is used only by the worker while it runs.
    DeleteThread(PrinterInstaller& remover, const QString& seriesName);
    ~DeleteThread(); // waits for the worker
    DeleteThread(const DeleteThread&) = delete;
    DeleteThread& operator=(const DeleteThread&) = delete;

    bool Start();
    bool Finished() const { return done_.load(std::memory_order_acquire); }
    // Waits for the worker and returns its result (exit code 0 == result.ok).
    RemovalResult Wait();

private:
    PrinterInstaller& remover_;
    QString name_;
    RemovalResult result_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};
