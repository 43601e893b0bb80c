#include "DeleteThread.h"

#include "PrinterInstaller.h"
#include "SetwellTexts.h"

RemovalResult RemovePrinterInstances(PrinterInstaller& remover, const QString& seriesName) {
    RemovalResult result;
    if (seriesName.size() > DeleteThread::kMaxNameCharacters) {
        result.ok = false;
        result.messages << SetwellTexts::TooLong(SetwellTexts::FieldPrinterName(),
                                                 DeleteThread::kMaxNameCharacters, seriesName);
        return result;
    }
    // The printer applications are known from the queues that lead to them: asked before the
    // queues go.
    QStringList apps, ledTo;
    if (!remover.PrinterApps(&apps, &ledTo) ||
        remover.FindPrinterInstances(seriesName, result.found) < 0) {
        result.ok = false;
        result.refused = remover.Refused();
        result.messages << remover.LastError();
        return result;
    }
    auto failed = [&] {
        result.ok = false;
        result.refused = result.refused || remover.Refused();
        result.messages << remover.LastError();
    };
    for (const QString& queue : result.found)
        if (!remover.RemovePrinter(queue))
            failed();
    // Driverless installations: the application's printers behind the queues, and those
    // left without a queue.
    if (!remover.RemoveAppPrinters(seriesName, apps, ledTo, &result.messages)) {
        result.ok = false;
        result.refused = result.refused || remover.Refused();
    }
    // The copies share the series' driver: it goes once the last of them has gone.
    if (!remover.DeleteUnusedDriver(seriesName))
        failed();
    return result;
}

DeleteThread::DeleteThread(PrinterInstaller& remover, const QString& seriesName)
    : remover_(remover), name_(seriesName) {}

DeleteThread::~DeleteThread() {
    if (thread_.joinable())
        thread_.join();
}

bool DeleteThread::Start() {
    if (thread_.joinable())
        return false;
    done_.store(false);
    thread_ = std::thread([this] {
        result_ = RemovePrinterInstances(remover_, name_);
        done_.store(true, std::memory_order_release);
    });
    return true;
}

RemovalResult DeleteThread::Wait() {
    if (thread_.joinable())
        thread_.join();
    return result_;
}
