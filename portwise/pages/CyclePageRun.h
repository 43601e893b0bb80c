#pragma once
// A cycle page's run: the run control over its kind of targets, and the way back from the
// run's worker to the window. Each report of the worker is handed to the window's thread by a
// queued call, in order, and never waited for (the window thread may itself be waiting for the
// worker). There a stop request unticks the console's Auto Send, which stops the run and makes
// the page usable again, and a failure to show becomes the console's message box; so in a
// repeat run Auto Send is off before the box comes up.
//
// Every run is recorded for the soak report, which SaveReport writes into a folder the user
// picks; while a run goes (and when it has ended) its progress is in the console's status line,
// renewed at most every kProgressMs.
//
// Thread: made, used and destroyed on the window thread. The destructor stops the run and
// waits for its worker (the link's connect and write time-outs bound that), so nothing the
// worker reports to goes away before it; no thread of the run outlives this object.

#include "ConsoleSnapshot.h"
#include "CycleEvents.h"
#include "CyclePage.h"
#include "CycleRun.h"
#include "CycleSender.h"

#include <QObject>

#include <atomic>
#include <memory>

class QTimer;

class CyclePageRun : public QObject, private CycleEvents {
    Q_OBJECT
public:
    // console must outlive this object.
    CyclePageRun(std::unique_ptr<CycleSender> sender, CycleConsole& console,
                 QObject* parent = nullptr);
    ~CyclePageRun() override;

    // A once run (Send) or a repeat run (Auto Send) with what the console holds now and the
    // page's targets (snapshot.ports or snapshot.addresses).
    void Start(const ConsoleSnapshot& snapshot, bool repeat) { run_->Start(snapshot, repeat); }
    void Stop() { run_->Stop(); }
    bool Running() const { return run_->Running(); }
    // A repeat run goes on: the page's targets stay as they are until it stops.
    bool RepeatRunning() const { return run_->Running() && run_->RepeatRun(); }
    bool WorkerAlive() const { return run_->WorkerAlive(); }
    int WorkersStarted() const { return run_->WorkersStarted(); }

    // The record of the current or last run; null before the first run.
    std::shared_ptr<const SoakRecord> Record() const { return run_->Record(); }
    // Asks the console for a folder (starting at its save folder) and writes the report of the
    // current or last run there; says in a message where it went or why it did not.
    void SaveReport();

    static constexpr int kProgressMs = 250;

private:
    void OnCycleStopRequest() override;
    void OnCycleFailure(const CycleFailure& failure) override;
    void OnCycleDone(const CycleReport& report) override;
    void OnCycleRunEnded() override;
    // Worker thread: asks the window thread to show the progress (once until it did).
    void RequestProgress();
    void ShowProgress();

    CycleConsole& console_;
    std::unique_ptr<CycleRun> run_;
    QTimer* progressTimer_; // child of this object
    std::atomic<bool> progressPending_{false};
};

// The status line's words for a run: "Cycle 12: 46 reached, 2 failed so far; last failure
// 12:03:04: ...", and "(run ended)" once it has.
QString CycleProgressText(const SoakReport& report);

// What a run takes from the console when it starts: the last send text with its line breaks as
// CR LF, in the printer's code page (as HEX text in HEX mode), the send options, the interval,
// the network port and the folder of the daily log (the console's save folder). The page adds
// its targets.
ConsoleSnapshot TakeConsoleSnapshot(const CycleConsole& console);

// The message of a failure in the user's language.
QString CycleFailureText(const CycleFailure& failure);
