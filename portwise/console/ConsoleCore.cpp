#include "ConsoleCore.h"

#include "AnsiCodec.h"
#include "ConsoleSettings.h"
#include "IpAddress.h"
#include "PortDiscovery.h"
#include "PortFailureReasons.h"
#include "PortwiseTexts.h"
#include "SendData.h"
#include "SerialCombos.h"
#include "SerialSettings.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace {

const char* const kDefaultAddress = "192.168.1.114";

std::string Utf8(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The dotted text an address field makes of any text: four fields, blank or missing ones 0,
// values above 255 clamped.
QString NormalizeAddress(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    std::array<std::string, 4> fields;
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        fields[static_cast<std::size_t>(i)] = Utf8(parts[i]);
    return QString::fromStdString(FormatIpAddress(fields));
}

} // namespace

ConsoleCore::ConsoleCore(ConsolePrompts& prompts, ConsoleTimers& timers, std::string codePage)
    : prompts_(prompts), timers_(timers),
      codePage_(codePage.empty() ? CurrentAnsiCodePage() : std::move(codePage)),
      port_([this](uint32_t msg, uint32_t wParam) { OnLinkNotification(msg, wParam); },
            [this](const uint8_t* data, std::size_t count, int64_t msecs) {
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
    if (port_.HoldMessage(text))
        return;
    // The window shows the state that led to the message behind it.
    Changed(ChangedControls | ChangedPane | ChangedCounters);
    prompts_.Message(text);
}

// ---- Start-up and close ------------------------------------------------------------------

void ConsoleCore::Start() {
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
    ConsoleSettings::Load(*this);
    if (comPage_)
        comPage_->Create(*this);
    if (netPage_)
        netPage_->Create(*this);
    controls_.tab = 0;
    cyclePageShown_ = true;
    if (!controls_.expanded) {
        controls_.expanded = true;
        SetExpanded(false);
    } else {
        SetExpanded(true);
    }
    if (receiver_.SaveDirectory().isEmpty())
        receiver_.SetSaveDirectory(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    sender_.ShowSendData();
    DeriveSelectedKind(true);
    UpdateControls();
    Changed(ChangedControls | ChangedPane | ChangedCounters);
}

void ConsoleCore::CloseRequest() {
    sender_.KeepSendPaneText();
    ConsoleSettings::Save(*this);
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
    if (portOpen_)
        port_.Close();
    receiver_.Destroy();
}

// ---- Port list and kind ------------------------------------------------------------------

void ConsoleCore::RefreshPortList() {
    entries_.Refresh();
    controls_.portEntries = entries_.Texts();
    controls_.portIndex = 0;
}

void ConsoleCore::DeriveSelectedKind(bool withMultipleRule) {
    selectedKind_ = entries_.KindAt(controls_.portIndex, selectedKind_);
    if (!withMultipleRule)
        return;
    if (selectedKind_ != LinkKind::Serial && selectedKind_ != LinkKind::Network)
        controls_.multipleIndex = 0;
    MultipleRule();
}

void ConsoleCore::SelectPort(int index) {
    if (index < 0 || index >= controls_.portEntries.size())
        return;
    controls_.portIndex = index;
    DeriveSelectedKind(true);
    Changed(ChangedControls);
}

// ---- Serial settings ---------------------------------------------------------------------

const QStringList& ConsoleCore::NetPortItems() {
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
    controls_.flowIndex = index; // flow control alone is not handed to the serial page
    Changed(ChangedControls);
}
void ConsoleCore::SetDtr(bool on) {
    controls_.dtr = on;
}
void ConsoleCore::SetRts(bool on) {
    controls_.rts = on;
}

// ---- Opening and closing -----------------------------------------------------------------

PortChoice ConsoleCore::ChoiceFromControls() {
    PortChoice c;
    c.kind = selectedKind_ == LinkKind::None ? LinkKind::Network : selectedKind_;
    c.entry = controls_.portEntries.value(controls_.portIndex);
    c.device = QFile::encodeName(c.entry).toStdString();
    switch (c.kind) {
    case LinkKind::Serial:
        BuildSettingsText();
        c.serial = SerialCombos::Read(controls_);
        c.dtr = controls_.dtr;
        c.rts = controls_.rts;
        break;
    case LinkKind::Usb:
        c.device = entries_.UsbIdentity(c.entry);
        break;
    case LinkKind::Network:
        c.device = Utf8(controls_.address);
        c.tcpPort = netPort_;
        break;
    default:
        break;
    }
    return c;
}

bool ConsoleCore::OpenChoice(const PortChoice& c) {
    portName_ = c.entry;
    portOpen_ = port_.Open(c, kLineEventMask);
    if (!portOpen_) {
        portStateText_ = PortwiseTexts::PortClosed();
        return false;
    }
    reconnect_.Opened(c);
    const SerialSettings& s = c.serial;
    portStateText_ = c.kind == LinkKind::Serial
                         ? PortwiseTexts::ComOpened(c.entry, s.baudRate, s.parity, s.dataBits,
                                                    s.stopBits, s.flowControl)
                         : PortwiseTexts::PortOpened(c.entry);
    return true;
}

void ConsoleCore::CloseNow() {
    sender_.PortClosing();
    receiver_.PortClosed();
    port_.Close();
    portOpen_ = false;
    portStateText_ = PortwiseTexts::PortClosed();
    portName_.clear();
}

void ConsoleCore::TogglePort() {
    // A status answer belongs to the port it came from.
    receiver_.ForgetStatus();
    // Whatever the user opens or closes now, a lost port is no longer waited for.
    reconnect_.Cancel();
    timers_.Stop(ConsoleTimer::Reconnect);
    if (!portOpen_) {
        const PortChoice choice = ChoiceFromControls();
        if (!OpenChoice(choice)) {
            controls_.statusText = portStateText_;
            Message(PortwiseTexts::OpenFailedBecause(portName_, port_.WhyFailed()));
        }
    } else {
        CloseNow();
    }
    ShowPortState();
    ReleaseHeld();
}

void ConsoleCore::ShowPortState() {
    if (port_.Kind() == LinkKind::Serial)
        ShowModemStatus();
    else
        controls_.statusText = portStateText_;
    controls_.lampOn = portOpen_;
    controls_.openCaption = portOpen_ ? PortwiseTexts::ClosePort() : PortwiseTexts::OpenPort();
    UpdateControls();
    if (commandPagePortState_)
        commandPagePortState_(portOpen_);
    for (CyclePage* page : {comPage_, netPage_})
        if (page)
            page->PortStateChanged(portOpen_);
    Changed(ChangedControls);
}

void ConsoleCore::PortLost(const QString& why) {
    if (!portOpen_)
        return;
    const QString lost = PortwiseTexts::PortLost(port_.Opened().entry, why);
    receiver_.ForgetStatus();
    CloseNow();
    const bool waiting = controls_.reconnect && reconnect_.Watch();
    ShowPortState();
    if (waiting) {
        // Said in the status line only: no box to click away while the port comes back.
        controls_.statusText = lost + QLatin1Char(' ') + PortwiseTexts::WaitingForPort();
        timers_.Start(ConsoleTimer::Reconnect, kReconnectPollMs);
        Changed(ChangedControls);
        return;
    }
    controls_.statusText = portStateText_ + QLatin1Char(' ') + lost;
    Message(PortwiseTexts::ConnectionBroken() + QLatin1Char('\n') + lost);
}

void ConsoleCore::ReconnectClicked(bool ticked) {
    controls_.reconnect = ticked;
    if (!ticked && reconnect_.Waiting()) {
        reconnect_.Cancel();
        timers_.Stop(ConsoleTimer::Reconnect);
    }
    Changed(ChangedControls);
}

void ConsoleCore::TryReconnect() {
    if (portOpen_ || !reconnect_.Waiting())
        return;
    std::optional<PortChoice> back = reconnect_.Find();
    if (back) {
        // The list shows the port again (a USB printer may have another number now).
        RefreshKeepingSelection();
        if (back->kind == LinkKind::Usb && !entries_.UsbEntry(back->device).isEmpty())
            back->entry = entries_.UsbEntry(back->device);
    }
    if (back && OpenChoice(*back)) {
        reconnect_.Cancel();
        if (const int i = static_cast<int>(controls_.portEntries.indexOf(back->entry)); i >= 0)
            controls_.portIndex = i;
        DeriveSelectedKind(false);
        ShowPortState();
        controls_.statusText = PortwiseTexts::Reopened(controls_.statusText);
        Changed(ChangedControls);
        ReleaseHeld();
        return;
    }
    timers_.Start(ConsoleTimer::Reconnect, kReconnectPollMs);
}

void ConsoleCore::ReleaseHeld() {
    const ConsolePort::Held held = port_.TakeHeld();
    // What the new link said while it was being opened, in order, as if it came now.
    for (const ConsolePort::HeldReport& r : held.reports) {
        if (!portOpen_)
            break;
        if (r.bytes)
            OnReceivedBytes(reinterpret_cast<const uint8_t*>(r.data.data()), r.data.size(),
                            r.msecs);
        else
            OnLinkNotification(r.msg, r.wParam);
    }
    for (const QString& text : held.messages)
        Message(text);
    if (held.deviceChange)
        OnDeviceChange(kDeviceChangeCode);
}

void ConsoleCore::ShowModemStatus() {
    CommonUtils& link = port_.Link();
    if (link.Kind() == LinkKind::Serial) {
        uint32_t status = 0;
        if (!link.ReadModemStatus(status))
            status = 0;
        link.ctsOn = (status & MS_CTS_ON) ? 1 : 0;
        link.dsrOn = (status & MS_DSR_ON) ? 1 : 0;
        link.rlsdOn = (status & MS_RLSD_ON) ? 1 : 0;
    }
    controls_.statusText =
        portStateText_ + PortwiseTexts::ModemStatus(static_cast<int>(link.ctsOn),
                                                    static_cast<int>(link.dsrOn),
                                                    static_cast<int>(link.rlsdOn));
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
    controls_.multipleIndex = index == 1 ? 1 : 0;
    MultipleRule();
    Changed(ChangedControls);
}

void ConsoleCore::MultipleRule() {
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
        if (!ownSerial_)
            ownSerial_ = SerialCombos::Take(controls_);
        return;
    }
    if (!ownSerial_)
        return;
    SerialCombos::Put(*ownSerial_, controls_);
    ownSerial_.reset();
    BuildSettingsText();
}

// ---- Page area and pin -------------------------------------------------------------------

void ConsoleCore::ShowSelectedPage() {
    cyclePageShown_ = controls_.tab == 0 || controls_.tab == 1;
    UpdateControls();
}

void ConsoleCore::SetExpanded(bool expanded) {
    controls_.moreCaption = expanded ? PortwiseTexts::Hidden() : PortwiseTexts::More();
    controls_.expanded = expanded;
}

void ConsoleCore::MoreHidden() {
    SetExpanded(!controls_.expanded);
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
    if (!port_.Queue(bytes.data(), bytes.size()))
        return false;
    receiver_.Sent(bytes.data(), bytes.size());
    return true;
}

void ConsoleCore::SetSendPaneText(const QString& text) {
    controls_.sendPaneText = text;
}

CyclePage* ConsoleCore::PageOfSelectedKind() const {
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
    controls_.statusText = text.isEmpty() ? portStateText_ : text;
    Changed(ChangedControls);
}

// ---- Link reports ------------------------------------------------------------------------

void ConsoleCore::OnLinkNotification(uint32_t msg, uint32_t wParam) {
    if (port_.HoldNotification(msg, wParam))
        return;
    switch (msg) {
    case WM_LINK_RX_BYTE: {
        const uint8_t byte = static_cast<uint8_t>(wParam & 0xFF);
        OnReceivedBytes(&byte, 1);
        break;
    }
    case WM_LINK_TX_DONE:
        OnTxDone(wParam);
        break;
    case WM_LINK_LINE_EVENT:
        ShowModemStatus();
        Changed(ChangedControls);
        break;
    case WM_LINK_NET_CLOSED:
        OnNetClosed();
        break;
    case WM_LINK_LOST:
        PortLost(WhyLost(port_.Kind(), static_cast<int>(wParam)));
        break;
    default:
        break;
    }
}

void ConsoleCore::OnReceivedBytes(const uint8_t* data, std::size_t count, int64_t msecs) {
    if (msecs < 0)
        msecs = QDateTime::currentMSecsSinceEpoch();
    if (port_.HoldBytes(data, count, msecs))
        return;
    receiver_.Receive(data, count, msecs);
}

void ConsoleCore::ShowTxCount() {
    controls_.txText = PortwiseTexts::TxCount(txCount_);
}

void ConsoleCore::OnTxDone(uint32_t count) {
    // A parallel port is opened afresh after each write; when that fails, it is gone.
    const bool reopened = !portOpen_ || port_.WriteReported();
    if (sender_.WriteReported()) {
        Changed(ChangedControls); // a file send ended: it counts for nothing else
    } else {
        txCount_ += count;
        ShowTxCount();
        Changed(ChangedCounters);
    }
    if (!reopened)
        PortLost(WhyLost(LinkKind::Parallel, port_.ReopenErrno()));
}

void ConsoleCore::OnNetClosed() {
    if (!portOpen_)
        return;
    TogglePort();
    Message(PortwiseTexts::ConnectionBroken());
}

// ---- Timers and device changes -----------------------------------------------------------

void ConsoleCore::OnTimer(ConsoleTimer id) {
    timers_.Stop(id);
    switch (id) {
    case ConsoleTimer::AutoSend:
        sender_.AutoSendDue();
        break;
    case ConsoleTimer::SavePath:
        receiver_.ShowSaveFolder();
        break;
    case ConsoleTimer::SendFilePath:
        sender_.ShowFilePath();
        break;
    case ConsoleTimer::Reconnect:
        TryReconnect();
        break;
    }
    Changed(ChangedControls);
}

void ConsoleCore::RefreshKeepingSelection() {
    const QString selected = controls_.portEntries.value(controls_.portIndex);
    RefreshPortList();
    const int i = static_cast<int>(controls_.portEntries.indexOf(selected));
    controls_.portIndex = i >= 0 ? i : 0;
    DeriveSelectedKind(false);
}

void ConsoleCore::OnDeviceChange(int code) {
    if (code != kDeviceChangeCode)
        return;
    if (port_.HoldDeviceChange())
        return;
    if (!portOpen_) {
        RefreshKeepingSelection();
        // With Multiple "YES" the pages follow the new list at once (a serial page keeps each
        // tick with its port).
        if (MultipleYes()) {
            if (selectedKind_ != LinkKind::Serial && selectedKind_ != LinkKind::Network)
                controls_.multipleIndex = 0;
            SetUpPages();
        }
        UpdateControls();
        if (reconnect_.Waiting())
            TryReconnect(); // it may be back
        return;
    }
    const PortChoice& open = port_.Opened();
    if (open.kind == LinkKind::Usb) {
        PortList paths;
        EnumUsbDevicePaths(paths);
        if (std::find(paths.begin(), paths.end(), open.device) != paths.end())
            return;
    } else if (open.kind == LinkKind::Serial || open.kind == LinkKind::Parallel) {
        struct stat st {};
        if (::stat(open.device.c_str(), &st) == 0)
            return;
    } else {
        return;
    }
    // The open device is gone. The kind follows the new selection, so the next Open opens
    // what the list shows.
    RefreshKeepingSelection();
    PortLost(open.kind == LinkKind::Usb ? PortwiseTexts::LostUnplugged()
                                        : PortwiseTexts::LostRemoved());
}

// ---- Counters ----------------------------------------------------------------------------

void ConsoleCore::ReCount() {
    receiver_.ResetCount();
    txCount_ = 0;
    ShowTxCount();
    Changed(ChangedControls | ChangedCounters);
}
