#include "PortProbe.h"

#include <QMetaObject>

PortProbe::PortProbe(SystemFactory factory) : factory_(std::move(factory)) {}

PortProbe::~PortProbe() {
    if (system_)
        system_->Interrupt();
    if (worker_.joinable())
        worker_.join();
}

void PortProbe::Start(Done done, Found found) {
    if (worker_.joinable())
        return;
    system_ = factory_();
    worker_ = std::thread(
        [this, system = system_.get(), done = std::move(done), found = std::move(found)] {
            const PortListResult ports = FillPortList(*system);
            const bool refused = system->LastFailure() == PrintSystemFailure::Refused;
            // Queued to this object: dropped if the window (and this probe) went away first.
            QMetaObject::invokeMethod(
                this, [done, ports, refused] { done(ports, refused); }, Qt::QueuedConnection);
            // No print system, no network search: it would only fail again, slowly.
            if (!ports.error.isEmpty() || !found)
                return;
            const QStringList printers = FindNetworkPrinters(*system);
            if (!printers.isEmpty())
                QMetaObject::invokeMethod(
                    this, [found, printers] { found(printers); }, Qt::QueuedConnection);
        });
}
