#pragma once
// The "Com Cycle" page: the machine's serial ports as a list with a check box, the port and its
// serial settings per row (no header, grid lines, whole rows selected). With Multiple "YES" and
// a serial port chosen in the console, Send sends the console's data once to every ticked port
// in turn and Auto Send repeats that every interval; the selected row's settings show in the
// console's serial controls, where they are edited. The rows and their settings are kept by
// ComCycleRows, the sending by CyclePageRun over a SerialCycle; this is the glue. Under the
// list, "Identify" and "Report..." (CycleReportBar) for the soak report.
//
// The list is named after ControlId::ComCycleList. Window thread only.

#include "CyclePage.h"

#include <QWidget>

#include <memory>

class ComCycleRows;
class CyclePageRun;
class CycleReportBar;
class QTableView;

class CDialog_ComCirculateSend : public QWidget, public CyclePage {
    Q_OBJECT
public:
    explicit CDialog_ComCirculateSend(QWidget* parent = nullptr);
    ~CDialog_ComCirculateSend() override;

    void Create(CycleConsole& console) override;
    void Setup(bool rebuild, bool enable) override;
    void Run(bool start, bool repeat) override;
    // Stops a run and waits for its worker while the window keeps painting.
    void Shutdown() override;

    // For tests and tools (null before Create).
    ComCycleRows* Rows() const { return rows_; }
    const CyclePageRun* PageRun() const { return run_.get(); }

protected:
    // Space ticks or unticks the current row, in whichever column the cursor is.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetListEnabled(bool on);

    CycleConsole* console_ = nullptr;
    QTableView* list_;
    CycleReportBar* reportBar_;
    ComCycleRows* rows_ = nullptr; // child of this page
    std::unique_ptr<CyclePageRun> run_;
};
