#pragma once
// How the console and its two cycle-send pages ("Com Cycle", "Net Cycle") talk. The console
// owns the pages for its whole life; everything here runs on the window's thread.
//
// The console drives a page with:
//   Create    once at start-up, after the port list and the settings are loaded; the page
//             builds its rows from CycleConsole::ComPortNames() (the serial page) or sets its
//             default addresses (the network page), and starts disabled.
//   Setup     rebuild = true: rebuild the rows (the port choice or Multiple changed);
//             rebuild = false: store the console's SettingsText() for the selected row (a serial
//             setting changed while Multiple is "YES"). enable: the page is in charge (Multiple
//             "YES" with a port of its kind selected); otherwise its list is disabled.
//   Run       start = true: a once run (repeat = false, from Send) or a repeat run (repeat =
//             true, from Auto Send); start = false: stop the run. The page copies what it
//             sends (LastSendText, the boxes, CycleMs, NetPort) when a run starts.
//   PortStateChanged  the console's own port was opened or closed.
//   Shutdown  the console is closing: stop any run and let its worker finish.
//
// The page reports back through CycleConsole: its flags (a port or address ticked, a row
// selected), a selected row's serial settings (SetSettingsText + ApplySettingsText), a new
// enabled set (UpdateControls), messages (ShowMessage), RequestCycleStop when a repeat run
// must end before its failure is shown (the console unticks Auto Send and calls Run(false,
// true) back), and its run's progress for the status line (ShowCycleProgress). It asks for a
// folder (for its report) with ChooseFolder. A worker thread never calls CycleConsole: it hands the
// call to the window's thread first (for example a blocking queued call), and waits there for
// nothing the window thread holds.

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class CycleConsole {
public:
    virtual ~CycleConsole() = default;

    // What the pages read.
    virtual std::vector<std::string> ComPortNames() const = 0; // serial entries of the port list
    virtual QString LastSendText() const = 0; // the send text of the last Send or Auto Send
    virtual int CycleMs() const = 0;          // the interval, ms
    virtual int NetPort() const = 0;          // TCP port for the network entry
    virtual bool HexSendTicked() const = 0;
    virtual bool SendNewLineTicked() const = 0;
    virtual bool ChineseModeTicked() const = 0;
    virtual QString SaveDirectory() const = 0; // where the window keeps its files
    virtual std::string CodePage() const = 0;  // iconv name for ASCII-mode text
    // The network page's addresses as the settings file kept them (slot order; may be short or
    // empty), and an edited one to keep.
    virtual QStringList NetCycleAddresses() const = 0;
    virtual void SetNetCycleAddress(int slot, const QString& address) = 0;

    // The three cycle flags.
    virtual bool ComCycleHasChecked() const = 0;
    virtual void SetComCycleHasChecked(bool on) = 0;
    virtual void SetComCycleRowSelected(bool on) = 0;
    virtual void SetNetCycleHasChecked(bool on) = 0;

    // The console's serial settings text ("9600,N,8,1, 0") and its serial controls.
    virtual std::string SettingsText() const = 0;
    virtual void SetSettingsText(const std::string& text) = 0;
    virtual void ApplySettingsText() = 0; // shows SettingsText() in the serial combos
    virtual void UpdateControls() = 0;

    // A modal message box of the console (recorded in tests).
    virtual void ShowMessage(const QString& text) = 0;
    // A repeat run must stop: the console unticks Auto Send and stops the page's run.
    virtual void RequestCycleStop() = 0;
    // The run's progress in the status line, until the console's own state changes it (empty:
    // the console's own state again).
    virtual void ShowCycleProgress(const QString& text) = 0;
    // The console's folder chooser; nothing when the user cancels.
    virtual std::optional<QString> ChooseFolder(const QString& title, const QString& start) = 0;
};

class CyclePage {
public:
    virtual ~CyclePage() = default;
    virtual void Create(CycleConsole& console) = 0;
    virtual void Setup(bool rebuild, bool enable) = 0;
    virtual void Run(bool start, bool repeat) = 0;
    virtual void PortStateChanged(bool /*open*/) {}
    virtual void Shutdown() {}
};
