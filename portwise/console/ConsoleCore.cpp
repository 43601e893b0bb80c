/*
 * Holds the whole state of the console window in controls_ and changes it in answer to the
 * window's calls, the link's reports and the timers. The link port_ reports through two callbacks
 * that count themselves in linkReports_, so messages raised while a report is handled are shown
 * later from the event loop. Sending and receiving are handed to sender_ and receiver_, which
 * share controls_, the prompts, the timers and the code page. After each change, Changed tells the
 * listener which parts to redraw: controls, pane or counters.
 */
#include "ConsoleCore.h"

#include "AnsiCodec.h"
#include "IpAddress.h"
#include "PortDiscovery.h"
#include "PortwiseTexts.h"
#include "SendData.h"
#include "SerialCombos.h"
#include "SerialSettings.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>

#include <array>
#include <utility>

namespace {

// This address is shown at construction and set again by Start before saved settings are loaded.
const char* const kDefaultAddress = "192.168.1.114";

// The dotted text an address field makes of any text: four fields, blank or missing ones 0,
// values above 255 clamped.
QString NormalizeAddress(const QString& text) {
    // Only the first four dot-separated fields are kept, so "10.1.2.3.4" keeps 10.1.2.3. "10.1"
    // leaves the last two fields empty for FormatIpAddress.
    const QStringList parts = text.split(QLatin1Char('.'));
    std::array<std::string, 4> fields;
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        fields[static_cast<std::size_t>(i)] = parts[i].toStdString();
    return QString::fromStdString(FormatIpAddress(fields));
}

} // namespace

ConsoleCore::ConsoleCore(ConsolePrompts& prompts, ConsoleTimers& timers, std::string codePage)
    : prompts_(prompts), timers_(timers),
      codePage_(codePage.empty() ? CurrentAnsiCodePage() : std::move(codePage)),
      port_(
          [this](uint32_t msg, uint32_t wParam) {
              // Each link callback holds a LinkReport on linkReports_ while it runs. Message reads
              // linkReports_ > 0 as "inside a link report".
              const LinkReport report(linkReports_);
              OnLinkNotification(msg, wParam);
          },
          [this](const uint8_t* data, std::size_t count, int64_t msecs) {
              const LinkReport report(linkReports_);
              OnReceivedBytes(data, count, msecs);
          }),
      sender_(*this, controls_, prompts_, timers_, codePage_),
      receiver_(*this, controls_, prompts_, timers_, codePage_) {
    controls_.openCaption = PortwiseTexts::OpenPort();
    controls_.pauseCaption = PortwiseTexts::Pause();
    controls_.moreCaption = PortwiseTexts::Hidden();
    controls_.address = QString::fromLatin1(kDefaultAddress);
    controls_.intervalText = QString::number(ConsoleSender::kDefaultCycleMs);
    portStateText_ = PortwiseTexts::PortClosed();
    controls_.statusText = portStateText_;
    controls_.sendFileText = PortwiseTexts::NoFileSelected();
    controls_.captureToolTip = PortwiseTexts::CaptureToolTip();
    ShowTxCount();
}

ConsoleCore::~ConsoleCore() = default;

void ConsoleCore::SetChangeListener(std::function<void(unsigned)> listener) {
    listener_ = std::move(listener);
}

void ConsoleCore::AttachPages(CyclePage* comPage, CyclePage* netPage,
                              std::function<void(bool)> commandPagePortState) {
    comPage_ = comPage;
    netPage_ = netPage;
    commandPagePortState_ = std::move(commandPagePortState);
}

void ConsoleCore::Changed(unsigned what) {
    if (listener_)
        listener_(what);
}

void ConsoleCore::Message(const QString& text) {
    // A message that the port holds back is not shown at all here.
    if (port_.HoldMessage(text))
        return;
    // The window shows the state that led to the message behind it.
    Changed(ChangedControls | ChangedPane | ChangedCounters);
    if (linkReports_ > 0) {
        // A box shown here would hold the link's worker (it waits for this report) for as
        // long as the box is open, and the port would be read no more: shown once the report
        // is handled, and the box's own event loop keeps receiving.
        deferredMessages_ << text;
        // Only the first deferred message queues a call. That one call shows every message
        // collected by the time it runs.
        if (deferredMessages_.size() == 1)
            QMetaObject::invokeMethod(
                &deferRelay_, [this] { ShowDeferredMessages(); }, Qt::QueuedConnection);
        return;
    }
    prompts_.Message(text);
}

void ConsoleCore::SetNetCycleAddress(int slot, const QString& address) {
    // Negative slots are ignored. For other slots the list is padded with empty addresses up to
    // the slot.
    if (slot < 0)
        return;
    while (netCycleAddresses_.size() <= slot)
        netCycleAddresses_ << QString();
    netCycleAddresses_[slot] = address;
}

void ConsoleCore::ShowDeferredMessages() {
    // Each text goes through Message again, so if a report is in progress once more it is deferred
    // again.
    while (!deferredMessages_.isEmpty())
        Message(deferredMessages_.takeFirst());
}

// ---- Start-up and close ------------------------------------------------------------------

void ConsoleCore::Start() {
    // These are defaults only; LoadSettings below may replace any of them.
    receiver_.HexShowClicked(false);
    receiver_.TimeClicked(false);
    controls_.hexSend = true;
    controls_.reconnect = false;
    controls_.lampOn = false;
    controls_.baudIndex = 3;
    controls_.parityIndex = 0;
    controls_.dataBitsIndex = 0;
    controls_.stopBitsIndex = 0;
    controls_.flowIndex = 0;
    controls_.dtr = controls_.rts = true;
    controls_.multipleIndex = 0;
    controls_.netPortIndex = 2;
    netPort_ = 9100;
    controls_.address = QString::fromLatin1(kDefaultAddress);
    SetIntervalText(QString::number(ConsoleSender::kDefaultCycleMs));
    portStateText_ = PortwiseTexts::PortClosed();
    controls_.statusText = portStateText_;
    controls_.sendFileText = PortwiseTexts::NoFileSelected();

    RefreshPortList();
    LoadSettings();
    if (comPage_)
        comPage_->Create(*this);
    if (netPage_)
        netPage_->Create(*this);
    controls_.tab = 0;
    cyclePageShown_ = true;
    // Both branches end in SetExpanded, so the More/Hidden caption matches the state that was
    // loaded.
    if (!controls_.expanded) {
        controls_.expanded = true;
        SetExpanded(false);
    } else {
        SetExpanded(true);
    }
    // The save folder defaults to Documents only when the settings gave none.
    if (receiver_.SaveDirectory().isEmpty())
        receiver_.SetSaveDirectory(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    sender_.ShowSendData();
    DeriveSelectedKind(true);
    UpdateControls();
    Changed(ChangedControls | ChangedPane | ChangedCounters);
}

void ConsoleCore::CloseRequest() {
    // The send pane's text is kept before SaveSettings so that it is saved with the rest.
    sender_.KeepSendPaneText();
    SaveSettings();
    // Reconnecting is cancelled before the port closes, so the close is not followed by a reopen.
    reconnect_.Cancel();
    timers_.Stop(ConsoleTimer::Reconnect);
    if (portOpen_)
        TogglePort();
    for (CyclePage* page : {comPage_, netPage_})
        if (page)
            page->Shutdown();
    Changed(ChangedControls);
}

void ConsoleCore::Destroy() {
    if (controls_.autoSend)
        timers_.Stop(ConsoleTimer::AutoSend);
    timers_.Stop(ConsoleTimer::Reconnect);
    // Closes the link directly, without the control updates that TogglePort makes.
    if (portOpen_)
        port_.Close();
    receiver_.Destroy();
}

// ---- Port list and kind ------------------------------------------------------------------

void ConsoleCore::RefreshPortList() {
    entries_.Refresh();
    controls_.portEntries = entries_.Texts();
    // The selection returns to the first entry, because an index into the old list may name
    // another port now.
    controls_.portIndex = 0;
}

void ConsoleCore::DeriveSelectedKind(bool withMultipleRule) {
    // KindAt is given the current kind as its fallback.
    selectedKind_ = entries_.KindAt(controls_.portIndex, selectedKind_);
    if (!withMultipleRule)
        return;
    // Multiple is only kept for serial and network ports; every other kind forces it to NO.
    if (selectedKind_ != LinkKind::Serial && selectedKind_ != LinkKind::Network)
        controls_.multipleIndex = 0;
    MultipleRule();
}

void ConsoleCore::SelectPort(int index) {
    // An index out of range leaves the selection unchanged.
    if (index < 0 || index >= controls_.portEntries.size())
        return;
    controls_.portIndex = index;
    DeriveSelectedKind(true);
    Changed(ChangedControls);
}

// ---- Serial settings ---------------------------------------------------------------------

const QStringList& ConsoleCore::NetPortItems() {
    // ItemValue reads these texts as numbers, so index 2 gives netPort_ 9100, matching what Start
    // sets.
    static const QStringList items{"80", "4000", "9100"};
    return items;
}
QStringList ConsoleCore::MultipleItems() {
    return {PortwiseTexts::No(), PortwiseTexts::Yes()};
}

void ConsoleCore::BuildSettingsText() {
    settingsText_ = FormatSerialSettings(SerialCombos::Read(controls_));
}

void ConsoleCore::ApplySettingsText() {
    SerialCombos::Show(ParseSerialSettings(settingsText_), controls_);
    Changed(ChangedControls);
}

void ConsoleCore::SerialSettingsChanged() {
    // With Multiple YES, the combos edit the selected cycle row, so that row's settings text is
    // rebuilt and the COM page is told.
    if (MultipleYes()) {
        BuildSettingsText();
        if (comPage_)
            comPage_->Setup(false, true);
    }
    Changed(ChangedControls);
}

void ConsoleCore::SelectBaud(int index) {
    controls_.baudIndex = index;
    SerialSettingsChanged();
}
void ConsoleCore::SelectParity(int index) {
    controls_.parityIndex = index;
    SerialSettingsChanged();
}
void ConsoleCore::SelectDataBits(int index) {
    controls_.dataBitsIndex = index;
    SerialSettingsChanged();
}
void ConsoleCore::SelectStopBits(int index) {
    controls_.stopBitsIndex = index;
    SerialSettingsChanged();
}
void ConsoleCore::SelectFlow(int index) {
    controls_.flowIndex = index;
    SerialSettingsChanged(); // a cycle row's flow control is the one the row shows
}
void ConsoleCore::SetDtr(bool on) {
    controls_.dtr = on;
}
void ConsoleCore::SetRts(bool on) {
    controls_.rts = on;
}

// ---- Address, Multiple, network port -----------------------------------------------------

void ConsoleCore::SetAddress(const QString& dotted) {
    controls_.address = NormalizeAddress(dotted);
}

void ConsoleCore::SelectNetPort(int index) {
    if (index < 0 || index >= NetPortItems().size())
        return;
    controls_.netPortIndex = index;
    netPort_ = SerialCombos::ItemValue(NetPortItems(), index);
}

void ConsoleCore::SelectMultiple(int index) {
    // Any index other than 1 counts as NO.
    controls_.multipleIndex = index == 1 ? 1 : 0;
    MultipleRule();
    Changed(ChangedControls);
}

void ConsoleCore::MultipleRule() {
    // With Multiple YES, the page area is shown and the tab moves to the cycle page for the port's
    // kind: 0 for serial, 1 for network.
    if (MultipleYes()) {
        if (!controls_.expanded)
            SetExpanded(true);
        if (selectedKind_ == LinkKind::Serial && controls_.tab != 0) {
            controls_.tab = 0;
            ShowSelectedPage();
        } else if (selectedKind_ == LinkKind::Network && controls_.tab != 1) {
            controls_.tab = 1;
            ShowSelectedPage();
        }
    }
    SetUpPages();
    UpdateControls();
}

void ConsoleCore::SetUpPages() {
    // The combos are swapped first, so the pages are set up with the settings they own.
    KeepOwnSerialSettings();
    if (!MultipleYes()) {
        comCycleHasChecked_ = false;
        netCycleHasChecked_ = false;
    } else {
        // A cycle page owns sending now: a lost port is not opened behind its back.
        reconnect_.Cancel();
        timers_.Stop(ConsoleTimer::Reconnect);
    }
    if (netPage_)
        netPage_->Setup(true, MultipleYes() && selectedKind_ == LinkKind::Network);
    if (comPage_)
        comPage_->Setup(true, MultipleYes() && selectedKind_ == LinkKind::Serial);
}

// While a cycle page owns sending, the serial combos show and edit its selected row; the
// console's own settings are kept aside and come back unchanged when it hands sending back.
void ConsoleCore::KeepOwnSerialSettings() {
    if (MultipleYes()) {
        // The settings are taken only once, so later calls while YES do not replace the console's
        // own settings with a row's.
        if (!ownSerial_)
            ownSerial_ = SerialCombos::Take(controls_);
        return;
    }
    if (!ownSerial_)
        return;
    // The console's settings are put back, and settingsText_ is rebuilt from the restored combos.
    SerialCombos::Put(*ownSerial_, controls_);
    ownSerial_.reset();
    BuildSettingsText();
}

// ---- Page area and pin -------------------------------------------------------------------

void ConsoleCore::ShowSelectedPage() {
    // Tab 2 (Others) is not a cycle page.
    cyclePageShown_ = controls_.tab == 0 || controls_.tab == 1;
    UpdateControls();
}

void ConsoleCore::SetExpanded(bool expanded) {
    controls_.moreCaption = expanded ? PortwiseTexts::Hidden() : PortwiseTexts::More();
    controls_.expanded = expanded;
}

void ConsoleCore::MoreHidden() {
    SetExpanded(!controls_.expanded);
    // With the port closed and Multiple YES, the cycle page for the kind is shown; in every other
    // case, Others.
    if (!portOpen_ && selectedKind_ == LinkKind::Serial && MultipleYes())
        controls_.tab = 0;
    else if (!portOpen_ && selectedKind_ == LinkKind::Network && MultipleYes())
        controls_.tab = 1;
    else
        controls_.tab = 2;
    ShowSelectedPage();
    Changed(ChangedControls);
}

void ConsoleCore::SelectTab(int tab) {
    if (tab < 0 || tab > 2)
        return;
    controls_.tab = tab;
    ShowSelectedPage();
    Changed(ChangedControls);
}

void ConsoleCore::PinClicked() {
    controls_.topmost = !controls_.topmost;
    Changed(ChangedControls);
}

// ---- Enabled controls --------------------------------------------------------------------

void ConsoleCore::UpdateControls() {
    // Every control's enabled state comes from these inputs through UpdateControlsFor. Any change
    // to one of them needs a later UpdateControls.
    ControlInputs in;
    in.open = portOpen_;
    in.autoOn = sender_.AutoSendOn();
    in.autoTick = controls_.autoSend;
    in.kind = selectedKind_;
    in.multiYes = MultipleYes();
    in.hexTick = controls_.hexSend;
    in.comHas = comCycleHasChecked_;
    in.comRow = comCycleRowSelected_;
    in.netHas = netCycleHasChecked_;
    in.pageShown = cyclePageShown_;
    in.expanded = controls_.expanded;
    in.fileChosen = !sender_.SendFilePath().isEmpty();
    controls_.enabled = UpdateControlsFor(in);
    Changed(ChangedControls);
}

// ---- Sending -----------------------------------------------------------------------------

bool ConsoleCore::Queue(const Bytes& bytes) {
    // The receiver is told of the bytes only after the port has accepted them.
    if (!port_.Queue(bytes.data(), bytes.size()))
        return false;
    receiver_.Sent(bytes.data(), bytes.size());
    return true;
}

void ConsoleCore::SetSendPaneText(const QString& text) {
    controls_.sendPaneText = text;
}

CyclePage* ConsoleCore::PageOfSelectedKind() const {
    // Parallel and USB ports have no cycle page.
    if (selectedKind_ == LinkKind::Network)
        return netPage_;
    if (selectedKind_ == LinkKind::Serial)
        return comPage_;
    return nullptr;
}

void ConsoleCore::SetSendNewLine(bool on) {
    controls_.sendNewLine = on;
}

void ConsoleCore::SetChineseMode(bool on) {
    controls_.chineseMode = on;
}

void ConsoleCore::ShowCycleProgress(const QString& text) {
    // An empty progress text brings back the port-state text.
    controls_.statusText = text.isEmpty() ? portStateText_ : text;
    Changed(ChangedControls);
}

// ---- Counters ----------------------------------------------------------------------------

void ConsoleCore::ReCount() {
    // Both counters are reset and shown together.
    receiver_.ResetCount();
    txCount_ = 0;
    ShowTxCount();
    Changed(ChangedControls | ChangedCounters);
}
