#pragma once
// A cycle page's run: the run control over its kind of targets, and the way back from the
// run's worker to the window. Each report of the worker is handed to the window's thread by a
// queued call, in order, and never waited for (the window thread may itself be waiting for the
// worker). There a stop request unticks the console's Auto Send, which stops the run and makes
// the page usable again, and a failure to show becomes the console's message box; so in a
// repeat run Auto Send is off before the box comes up.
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

#include <memory>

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

private:
    void OnCycleStopRequest() override;
    void OnCycleFailure(const CycleFailure& failure) override;

    CycleConsole& console_;
    std::unique_ptr<CycleRun> run_;
};

// What a run takes from the console when it starts: the last send text with its line breaks as
// CR LF, in the printer's code page (as HEX text in HEX mode), the send options, the interval,
// the network port and the folder of the daily log (the console's save folder). The page adds
// its targets.
ConsoleSnapshot TakeConsoleSnapshot(const CycleConsole& console);

// The message of a failure in the user's language.
QString CycleFailureText(const CycleFailure& failure);
