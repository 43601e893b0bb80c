#pragma once
// The "Net Cycle" page: eight slots, each a check box with the slot's number and a printer's
// address (the console's four-field address entry). With Multiple "YES" and the network entry
// chosen in the console, Send sends the console's data once to every ticked address in turn (a
// connection to the console's port number each) and Auto Send repeats that every interval. The
// slots are kept by NetCycleSlots, the sending by CyclePageRun over a NetCycle (until a cycle
// has reached all its printers a failure is shown, then it goes to the daily log in the
// console's save folder); this is the glue. Under the slots, "Identify" and "Report..."
// (CycleReportBar) for the soak report.
//
// Object names: NetSlotName of the boxes' and the addresses' numbers (ControlIds.h), in slot
// order. Window thread only.

#include "CyclePage.h"

#include <QWidget>

#include <array>
#include <memory>

class CyclePageRun;
class CycleReportBar;
class IpAddressEdit;
class NetCycleSlots;
class QCheckBox;

class CDialog_NetCirculateSend : public QWidget, public CyclePage {
    Q_OBJECT
public:
    explicit CDialog_NetCirculateSend(QWidget* parent = nullptr);
    ~CDialog_NetCirculateSend() override;

    void Create(CycleConsole& console) override;
    void Setup(bool rebuild, bool enable) override;
    void Run(bool start, bool repeat) override;
    // Stops a run and waits for its worker while the window keeps painting.
    void Shutdown() override;

    // For tests and tools (null before Create).
    const NetCycleSlots* Slots() const { return slots_.get(); }
    const CyclePageRun* PageRun() const { return run_.get(); }

private:
    void Render();

    CycleConsole* console_ = nullptr;
    std::array<QCheckBox*, 8> boxes_{};
    std::array<IpAddressEdit*, 8> addresses_{};
    CycleReportBar* reportBar_;
    std::unique_ptr<NetCycleSlots> slots_;
    std::unique_ptr<CyclePageRun> run_;
};
