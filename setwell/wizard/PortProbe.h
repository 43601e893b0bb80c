#pragma once
// The start-up look at the print system's ports, on a worker thread, so the wizard's window is
// there at once. The print system bounds every request, so the worker ends in bounded time.
//
// Made and used on the window's thread (an event loop must run there): the result comes back
// on that thread. The destructor waits for the worker; a result not yet delivered is dropped.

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

    // factory makes the worker's own print system (one per thread).
    explicit PortProbe(SystemFactory factory = NewPrintSystem);
    ~PortProbe() override;
    PortProbe(const PortProbe&) = delete;
    PortProbe& operator=(const PortProbe&) = delete;

    // Starts the look once; done runs on this object's thread when it has ended.
    void Start(Done done);

private:
    SystemFactory factory_;
    std::thread worker_;
};
