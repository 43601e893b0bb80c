#pragma once
// The console behind Portwise's window: the port list, opening and closing the console's own
// port (ConsolePort), sending (ConsoleSender: typed text, HEX, the printer commands, auto send,
// whole files), the receive pane with its counters, saving, the settings file, the page area
// with the Multiple rule, and the enabled state of every control. Controls are inputs (the
// Select/Set/...Clicked calls) and outputs (Controls(), Pane()); message boxes, choosers and
// timers go through ConsolePrompts and ConsoleTimers. Qt Core only, so it runs and is tested
// without a window.
//
// Thread: everything runs on the window's thread. The link's workers reach it through
// ConsoleLinkSink, which blocks each worker until its report was handled here.

#include "CommonUtils.h"
#include "ConsoleControls.h"
#include "ConsoleHost.h"
#include "ConsolePort.h"
#include "ConsoleReceiver.h"
#include "ConsoleSender.h"
#include "CyclePage.h"
#include "PortEntries.h"
#include "PortReconnect.h"
#include "SerialCombos.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ConsoleCore : public CycleConsole,
                    private ConsoleSender::Host,
                    private ConsoleReceiver::Host {
public:
    static constexpr uint32_t kLineEventMask = 0x39; // EV_RXCHAR | EV_CTS | EV_DSR | EV_RLSD
    static constexpr int kDeviceChangeCode = 7;      // the device tree changed
    static constexpr int kReconnectPollMs = 250;     // how often a lost port is looked for

    // What changed since the last report to the view.
    enum Change : unsigned {
        ChangedControls = ConsoleChange::Controls, // anything of Controls(): redraw now
        ChangedPane = ConsoleChange::Pane, // the pane's text (a view may wait for its next frame)
        ChangedCounters = ConsoleChange::Counters, // RX/TX texts (likewise)
    };

    // codePage: iconv name for ASCII-mode text and the character display; empty: the locale's.
    ConsoleCore(ConsolePrompts& prompts, ConsoleTimers& timers, std::string codePage = {});
    ~ConsoleCore() override;
    ConsoleCore(const ConsoleCore&) = delete;
    ConsoleCore& operator=(const ConsoleCore&) = delete;

    void SetChangeListener(std::function<void(unsigned changes)> listener);
    // Runs a call that may take seconds (the web probe and the connect of a network open). The
    // window runs it off its thread and keeps painting meanwhile, taking no input; without a
    // runner it runs here. What the link reports, messages and device changes that come
    // meanwhile wait until the open is complete.
    using SlowCallRunner = ConsolePort::SlowCallRunner;
    void SetSlowCallRunner(SlowCallRunner runner) { port_.SetSlowCallRunner(std::move(runner)); }
    // The pages of the page area; any may be null. commandPage hears the port state.
    void AttachPages(CyclePage* comPage, CyclePage* netPage,
                     std::function<void(bool open)> commandPagePortState);

    // Start-up: defaults, port list, settings file, pages, enabled set.
    void Start();
    // The window was asked to close: keeps the send text, writes the settings, closes the port.
    void CloseRequest();
    // The window goes away: stops the auto-send timer, closes the port, empties the transcripts.
    void Destroy();

    const ConsoleControls& Controls() const { return controls_; }
    const ReceivePane& Pane() const { return receiver_.Pane(); }

    // Port and serial settings
    void SelectPort(int index);
    void SelectBaud(int index);
    void SelectParity(int index);
    void SelectDataBits(int index);
    void SelectStopBits(int index);
    void SelectFlow(int index);
    void SetDtr(bool on);
    void SetRts(bool on);
    void TogglePort();
    void ReconnectClicked(bool ticked);
    // Address, Multiple, network port, send options
    void SetAddress(const QString& dotted);
    void SelectMultiple(int index);
    void SelectNetPort(int index);
    void SetSendNewLine(bool on);
    void SetChineseMode(bool on);
    void HexSendClicked(bool ticked) { sender_.HexSendClicked(ticked); }
    void AutoSendClicked(bool ticked) { sender_.AutoSendClicked(ticked); }
    void SetIntervalText(const QString& text) { sender_.SetIntervalText(text); }
    // Sending
    void SetSendPaneText(const QString& text);
    void SendAction() { sender_.SendAction(); }
    void ClearSendPane() { sender_.ClearSendPane(); }
    void PrintTest() { sender_.PrintTest(); }
    void ConsoleCommand(int code) { sender_.ConsoleCommand(code); } // 1 cut, 2 cash drawer
    void Browse() { sender_.Browse(); }
    void SendFile() { sender_.SendFile(); }
    // Receive pane
    void SetPaneColumns(int columns) { receiver_.SetPaneColumns(columns); }
    void PaneKey(QChar key) { sender_.PaneKey(key); } // a character typed into the receive pane
    void HexShowClicked(bool ticked) { receiver_.HexShowClicked(ticked); }
    void TimeClicked(bool ticked) { receiver_.TimeClicked(ticked); }
    void PauseClicked() { receiver_.PauseClicked(); }
    void ClearReceive() { receiver_.ClearReceive(); }
    void HelpClicked() { receiver_.HelpClicked(); }
    void CaptureClicked(bool ticked) { receiver_.CaptureClicked(ticked); }
    void ReCount();
    void ModifyFolder() { receiver_.ModifyFolder(); }
    void Save() { receiver_.Save(); }
    // The window's place on the screen: read from the settings file at Start (null when none
    // was kept), and told before CloseRequest.
    QRect WindowGeometry() const { return windowGeometry_; }
    void SetWindowGeometry(const QRect& r) { windowGeometry_ = r; }
    // Page area and pin
    void MoreHidden();
    void SelectTab(int tab);
    void PinClicked();

    void OnTimer(ConsoleTimer id);
    void OnDeviceChange(int code);
    // The link's reports (from ConsoleLinkSink; public for tests). msecs: when the bytes came
    // (since the epoch); -1: now.
    void OnLinkNotification(uint32_t msg, uint32_t wParam);
    void OnReceivedBytes(const uint8_t* data, std::size_t count, int64_t msecs = -1);

    // State for tests and the window.
    bool PortOpen() const override { return portOpen_; }
    LinkKind SelectedKind() const { return selectedKind_; }
    int64_t RxCount() const { return receiver_.RxCount(); }
    bool Capturing() const { return receiver_.Capturing(); }
    bool WaitingToReconnect() const { return reconnect_.Waiting(); }
    int64_t TxCount() const { return txCount_; }
    bool AutoSendOn() const { return sender_.AutoSendOn(); }
    bool FileSending() const { return sender_.FileSending(); }
    bool CyclePageShown() const { return cyclePageShown_; }
    bool NetCycleHasChecked() const { return netCycleHasChecked_; }
    bool ComCycleRowSelected() const { return comCycleRowSelected_; }
    QString AsciiSendData() const { return sender_.AsciiSendData(); }
    QString HexSendData() const { return sender_.HexSendData(); }
    QString SendFilePath() const { return sender_.SendFilePath(); }

    // The cycle pages' view of the console.
    std::vector<std::string> ComPortNames() const override { return entries_.ComPortNames(); }
    QString LastSendText() const override { return sender_.LastSendText(); }
    int CycleMs() const override { return sender_.CycleMs(); }
    int NetPort() const override { return netPort_; }
    bool HexSendTicked() const override { return controls_.hexSend; }
    bool SendNewLineTicked() const override { return controls_.sendNewLine; }
    bool ChineseModeTicked() const override { return controls_.chineseMode; }
    QString SaveDirectory() const override { return receiver_.SaveDirectory(); }
    std::string CodePage() const override { return codePage_; }
    QStringList NetCycleAddresses() const override { return netCycleAddresses_; }
    void SetNetCycleAddress(int slot, const QString& address) override;
    bool ComCycleHasChecked() const override { return comCycleHasChecked_; }
    void SetComCycleHasChecked(bool on) override { comCycleHasChecked_ = on; }
    void SetComCycleRowSelected(bool on) override { comCycleRowSelected_ = on; }
    void SetNetCycleHasChecked(bool on) override { netCycleHasChecked_ = on; }
    std::string SettingsText() const override { return settingsText_; }
    void SetSettingsText(const std::string& text) override { settingsText_ = text; }
    void ApplySettingsText() override;
    void UpdateControls() override;
    void ShowMessage(const QString& text) override { Message(text); }
    void RequestCycleStop() override { sender_.RequestCycleStop(); }
    void ShowCycleProgress(const QString& text) override;
    std::optional<QString> ChooseFolder(const QString& title, const QString& start) override {
        return prompts_.ChooseFolder(title, start);
    }

    // Items of the fixed combos, in order (the serial ones: SerialCombos).
    static const QStringList& NetPortItems();
    static QStringList MultipleItems(); // translated

private:
    // What the sending and receiving sides ask of the console (and PortOpen, UpdateControls).
    bool Queue(const Bytes& bytes) override;
    uint64_t QueuedBytes() const override { return port_.QueuedBytes(); }
    CyclePage* PageOfSelectedKind() const override;
    void Changed(unsigned what) override;
    void Message(const QString& text) override;
    void ShowDeferredMessages();
    // Counts the link reports being handled (they nest when a handler runs an event loop).
    class LinkReport {
    public:
        explicit LinkReport(int& depth) : depth_(depth) { ++depth_; }
        ~LinkReport() { --depth_; }
        LinkReport(const LinkReport&) = delete;
        LinkReport& operator=(const LinkReport&) = delete;

    private:
        int& depth_;
    };

    void RefreshPortList();
    void RefreshKeepingSelection();
    void DeriveSelectedKind(bool withMultipleRule);
    void MultipleRule();
    void SetUpPages(); // the Multiple choice to both pages
    void KeepOwnSerialSettings();
    void ShowSelectedPage();
    void SetExpanded(bool expanded);
    void SerialSettingsChanged();
    void BuildSettingsText();
    // Portwise.ini to the controls at start, and back when the window closes
    // (ConsoleCoreSettings.cpp).
    void LoadSettings();
    void SaveSettings();
    PortChoice ChoiceFromControls();
    bool OpenChoice(const PortChoice& choice);
    void CloseNow();
    void ShowPortState();
    void PortLost(const QString& why);
    void TryReconnect();
    void ShowModemStatus();
    void OnTxDone(uint32_t count);
    void OnNetClosed();
    void ReleaseHeld();
    void ShowTxCount();
    bool MultipleYes() const { return controls_.multipleIndex == 1; }

    ConsolePrompts& prompts_;
    ConsoleTimers& timers_;
    std::string codePage_;
    std::function<void(unsigned)> listener_;
    CyclePage* comPage_ = nullptr;
    CyclePage* netPage_ = nullptr;
    std::function<void(bool)> commandPagePortState_;

    ConsoleControls controls_;
    // Before the port: they outlive whatever its workers still report.
    int linkReports_ = 0;          // link reports being handled now
    QStringList deferredMessages_; // messages of link reports, shown after them
    QObject deferRelay_;           // runs the deferred messages on this thread
    ConsolePort port_;
    ConsoleSender sender_;
    ConsoleReceiver receiver_;
    PortReconnect reconnect_;

    bool portOpen_ = false;
    LinkKind selectedKind_ = LinkKind::None;
    QString portStateText_;
    std::string settingsText_;
    // The console's own serial combos, kept aside while a cycle page edits its rows with them.
    std::optional<SerialCombos::Selection> ownSerial_;
    PortEntries entries_;
    int netPort_ = 9100;
    int64_t txCount_ = 0;
    bool comCycleHasChecked_ = false;
    bool comCycleRowSelected_ = false;
    bool netCycleHasChecked_ = false;
    bool cyclePageShown_ = true;
    QRect windowGeometry_;
    QStringList netCycleAddresses_; // the network page's, kept from one run to the next
};
