#include "PortProbe.h"

#include <QMetaObject>

PortProbe::PortProbe(SystemFactory factory) : factory_(std::move(factory)) {}

PortProbe::~PortProbe() {
    if (worker_.joinable())
        worker_.join();
}

void PortProbe::Start(Done done) {
    if (worker_.joinable())
        return;
    worker_ = std::thread([this, done = std::move(done)] {
        const std::unique_ptr<PrintSystem> system = factory_();
        const PortListResult ports = FillPortList(*system);
        const bool refused = system->LastFailure() == PrintSystemFailure::Refused;
        // Queued to this object: dropped if the window (and this probe) went away first.
        QMetaObject::invokeMethod(
            this, [done, ports, refused] { done(ports, refused); }, Qt::QueuedConnection);
    });
}
