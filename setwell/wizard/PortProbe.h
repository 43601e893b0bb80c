#pragma once
// The start-up look at the print system's ports, on a worker thread, so the wizard's window is
// there at once: first the local ports (quick; they also tell whether the print system is there
// and lets this user in), then the network printers it finds (a search that may take seconds).
//
// Made and used on the window's thread (an event loop must run there): the results come back on
// that thread. The destructor breaks off a search still running and waits for the worker; a
// result not yet delivered is dropped.

#include "PortList.h"
#include "PrintSystem.h"

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

class PortProbe : public QObject {
public:
    using SystemFactory = std::function<std::unique_ptr<PrintSystem>()>;
    // refused: the print system answered that this user may not administer it.
    using Done = std::function<void(const PortListResult& ports, bool refused)>;
    // The network printers found (socket: URIs); called after Done.
    using Found = std::function<void(const QStringList& networkPrinters)>;

    // factory makes the worker's own print system (one per thread).
    explicit PortProbe(SystemFactory factory = NewPrintSystem);
    ~PortProbe() override;
    PortProbe(const PortProbe&) = delete;
    PortProbe& operator=(const PortProbe&) = delete;

    // Starts the look once; done and found run on this object's thread.
    void Start(Done done, Found found = {});

private:
    SystemFactory factory_;
    std::unique_ptr<PrintSystem> system_; // the worker's, made here so it can be interrupted
    std::thread worker_;
};
