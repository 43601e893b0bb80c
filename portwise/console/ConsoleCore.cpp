#include "ConsoleCore.h"

#include "AnsiCodec.h"
#include "IpAddress.h"
#include "PortDiscovery.h"
#include "PortFailureReasons.h"
#include "PortwiseTexts.h"
#include "SendData.h"
#include "SerialSettings.h"
#include "SettingsFile.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace {

const char* const kDefaultAddress = "192.168.1.114";
// The newer values of the settings file.
const QLatin1String kReconnectValue("Reconnect");
const QLatin1String kTimeValue("Time");
const QLatin1String kWindowValue("Window");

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

int ItemValue(const QStringList& items, int index) {
    if (index < 0 || index >= items.size())
        return 0;
    return static_cast<int>(LeadingDecimal(Utf8(items[index])));
}

// The first item whose decimal value is v; -1 when none.
int IndexOfValue(const QStringList& items, int v) {
    for (int i = 0; i < items.size(); ++i)
        if (LeadingDecimal(Utf8(items[i])) == v)
            return i;
    return -1;
}

QString Bit(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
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
    LoadSettings();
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
    SaveSettings();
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
    controls_.portEntries.clear();
    comPortNames_.clear();
    EnumComPorts(comPortNames_);
    comCount_ = static_cast<int>(comPortNames_.size());
    for (const std::string& name : comPortNames_)
        controls_.portEntries << QFile::decodeName(name.c_str());

    PortList lpt;
    EnumLptPorts(lpt);
    lptCount_ = static_cast<int>(lpt.size());
    for (const std::string& name : lpt)
        controls_.portEntries << QFile::decodeName(name.c_str());

    PortList usb;
    EnumUsbDevicePaths(usb);
    const std::vector<std::string> usbEntries = AcceptUsbPrinters(usb, usbPaths_);
    usbCount_ = static_cast<int>(usbEntries.size());
    for (const std::string& entry : usbEntries)
        controls_.portEntries << QString::fromStdString(entry);

    controls_.portEntries << PortwiseTexts::Ethernet();
    controls_.portIndex = 0;
}

void ConsoleCore::DeriveSelectedKind(bool withMultipleRule) {
    const int i = controls_.portIndex;
    const int n = static_cast<int>(controls_.portEntries.size());
    if (i >= 0 && i < comCount_)
        selectedKind_ = LinkKind::Serial;
    else if (i >= 0 && i < comCount_ + lptCount_)
        selectedKind_ = LinkKind::Parallel;
    else if (i >= 0 && i < comCount_ + lptCount_ + usbCount_)
        selectedKind_ = LinkKind::Usb;
    else if (i == n - 1)
        selectedKind_ = LinkKind::Network;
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

const QStringList& ConsoleCore::BaudItems() {
    // The three fastest where a port takes them (USB adapters do); one that does not fails
    // its open with the reason.
    static const QStringList items{"1200",  "2400",   "4800",   "9600",   "19200", "38400",
                                   "57600", "115200", "230400", "460800", "921600"};
    return items;
}
const QStringList& ConsoleCore::ParityItems() {
    static const QStringList items{"NONE", "ODD", "EVEN"};
    return items;
}
const QStringList& ConsoleCore::DataBitsItems() {
    static const QStringList items{"8", "7", "6"};
    return items;
}
const QStringList& ConsoleCore::StopBitsItems() {
    static const QStringList items{"1", "2"};
    return items;
}
const QStringList& ConsoleCore::FlowItems() {
    static const QStringList items{"NONE", "XON/XOFF", "RTS/CTS"};
    return items;
}
const QStringList& ConsoleCore::NetPortItems() {
    static const QStringList items{"80", "4000", "9100"};
    return items;
}
QStringList ConsoleCore::MultipleItems() {
    return {PortwiseTexts::No(), PortwiseTexts::Yes()};
}

void ConsoleCore::BuildSettingsText() {
    baud_ = ItemValue(BaudItems(), controls_.baudIndex);
    parity_ = controls_.parityIndex == 1 ? 'O' : controls_.parityIndex == 2 ? 'E' : 'N';
    dataBits_ = ItemValue(DataBitsItems(), controls_.dataBitsIndex);
    stopBits_ = ItemValue(StopBitsItems(), controls_.stopBitsIndex);
    flow_ = controls_.flowIndex;
    SerialSettings s{baud_, parity_, dataBits_, stopBits_, flow_};
    settingsText_ = FormatSerialSettings(s);
}

void ConsoleCore::ApplySettingsText() {
    int baud = 0, data = 0, stop = 0, flow = 0;
    char parity = 0;
    ParseSerialSettings(settingsText_, baud, parity, data, stop, flow);
    baud_ = baud;
    parity_ = parity;
    dataBits_ = data;
    stopBits_ = stop;
    flow_ = flow;
    if (const int i = IndexOfValue(BaudItems(), baud); i >= 0)
        controls_.baudIndex = i;
    if (parity == 'E')
        controls_.parityIndex = 2;
    else if (parity == 'N')
        controls_.parityIndex = 0;
    else if (parity == 'O')
        controls_.parityIndex = 1;
    if (const int i = IndexOfValue(DataBitsItems(), data); i >= 0)
        controls_.dataBitsIndex = i;
    // A port uses one stop bit for any field but 2 (the cycle page's four-field default has
    // none), so that is what the combo shows rather than the previous port's choice.
    controls_.stopBitsIndex = stop == 2 ? 1 : 0;
    controls_.flowIndex = flow >= 0 && flow <= 2 ? flow : -1;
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
        c.baud = baud_;
        c.parity = parity_;
        c.dataBits = dataBits_;
        c.stopBits = stopBits_;
        c.flow = controls_.flowIndex;
        c.dtr = controls_.dtr;
        c.rts = controls_.rts;
        break;
    case LinkKind::Usb: {
        const int n =
            static_cast<int>(LeadingDecimal(c.device.size() > 3 ? c.device.substr(3) : ""));
        const auto it = usbPaths_.find(n);
        c.device = it != usbPaths_.end() ? it->second : std::string();
        break;
    }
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
    portStateText_ =
        c.kind == LinkKind::Serial
            ? PortwiseTexts::ComOpened(c.entry, c.baud, c.parity, c.dataBits, c.stopBits, c.flow)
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
    controls_.statusText = portStateText_ + QLatin1Char(' ') + lost;
    if (waiting) {
        // Said in the status line only: no box to click away while the port comes back.
        controls_.statusText += QLatin1Char(' ') + PortwiseTexts::WaitingForPort();
        timers_.Start(ConsoleTimer::Reconnect, kReconnectPollMs);
        Changed(ChangedControls);
        return;
    }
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
    const std::optional<PortChoice> back = reconnect_.Find();
    if (back && OpenChoice(*back)) {
        reconnect_.Cancel();
        // The list shows the port again (a USB printer may have another number now).
        RefreshPortList();
        int entry = static_cast<int>(controls_.portEntries.indexOf(back->entry));
        for (const auto& [n, identity] : usbPaths_)
            if (back->kind == LinkKind::Usb && identity == back->device)
                entry =
                    static_cast<int>(controls_.portEntries.indexOf(QStringLiteral("USB%1").arg(n)));
        controls_.portIndex = entry >= 0 ? entry : 0;
        DeriveSelectedKind(false);
        portName_ = controls_.portEntries.value(controls_.portIndex);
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
    netPort_ = ItemValue(NetPortItems(), index);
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
            ownSerial_ =
                SerialChoice{controls_.baudIndex, controls_.parityIndex, controls_.dataBitsIndex,
                             controls_.stopBitsIndex, controls_.flowIndex};
        return;
    }
    if (!ownSerial_)
        return;
    controls_.baudIndex = ownSerial_->baud;
    controls_.parityIndex = ownSerial_->parity;
    controls_.dataBitsIndex = ownSerial_->dataBits;
    controls_.stopBitsIndex = ownSerial_->stopBits;
    controls_.flowIndex = ownSerial_->flow;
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
        PortLost(port_.WhyFailed());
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

// ---- Settings file -----------------------------------------------------------------------

void ConsoleCore::LoadSettings() {
    SettingsFileContent file;
    if (!ReadSettingsFile(file))
        return;
    const QStringList& l = file.lines;
    const auto ticked = [&](int line) { return l.value(line - 1) == QLatin1String("1"); };
    const int n = static_cast<int>(l.size());
    if (n >= 1) {
        const int i = static_cast<int>(controls_.portEntries.indexOf(l[0]));
        if (i >= 0)
            controls_.portIndex = i;
    }
    if (n >= 2) {
        settingsText_ = Utf8(l[1]);
        ApplySettingsText();
    }
    if (n >= 3)
        controls_.address = NormalizeAddress(l[2]);
    if (n >= 4)
        controls_.hexSend = ticked(4);
    if (n >= 5)
        receiver_.HexShowClicked(ticked(5));
    if (n >= 6)
        SetIntervalText(l[5]);
    if (n >= 7)
        receiver_.SetSaveDirectory(l[6]);
    if (n >= 8)
        controls_.sendNewLine = ticked(8);
    if (n >= 9)
        controls_.chineseMode = ticked(9);
    if (n >= 10)
        controls_.dtr = ticked(10);
    if (n >= 11)
        controls_.rts = ticked(11);
    if (n >= 12)
        controls_.expanded = ticked(12);
    if (file.hasSendData)
        sender_.SetSendData(file.asciiSendData, file.hexSendData);

    const auto value = [&](const QLatin1String& name) {
        const auto it = file.values.find(name);
        return it == file.values.end() ? QString() : it->second;
    };
    controls_.reconnect = value(kReconnectValue) == QLatin1String("1");
    receiver_.TimeClicked(value(kTimeValue) == QLatin1String("1"));
    const QStringList place = value(kWindowValue).split(QLatin1Char(','));
    if (place.size() == 4) {
        const QRect r(place[0].toInt(), place[1].toInt(), place[2].toInt(), place[3].toInt());
        if (r.width() > 0 && r.height() > 0)
            windowGeometry_ = r;
    }
}

void ConsoleCore::SaveSettings() {
    // The console's own serial settings, also while a cycle page edits its rows with the combos.
    const SerialChoice shown{controls_.baudIndex, controls_.parityIndex, controls_.dataBitsIndex,
                             controls_.stopBitsIndex, controls_.flowIndex};
    const SerialChoice own = ownSerial_.value_or(shown);
    controls_.baudIndex = own.baud;
    controls_.parityIndex = own.parity;
    controls_.dataBitsIndex = own.dataBits;
    controls_.stopBitsIndex = own.stopBits;
    controls_.flowIndex = own.flow;
    BuildSettingsText();
    const QString serial = QString::fromStdString(settingsText_);
    controls_.baudIndex = shown.baud;
    controls_.parityIndex = shown.parity;
    controls_.dataBitsIndex = shown.dataBits;
    controls_.stopBitsIndex = shown.stopBits;
    controls_.flowIndex = shown.flow;
    BuildSettingsText();

    const QStringList head{controls_.portEntries.value(controls_.portIndex),
                           serial,
                           controls_.address,
                           Bit(controls_.hexSend),
                           Bit(controls_.hexShow),
                           QString::number(sender_.CycleMs()),
                           receiver_.SaveDirectory(),
                           Bit(controls_.sendNewLine),
                           Bit(controls_.chineseMode),
                           Bit(controls_.dtr),
                           Bit(controls_.rts),
                           Bit(controls_.expanded)};
    // Only what differs from its default: a file without them is what older versions write.
    std::map<QString, QString> values;
    if (controls_.reconnect)
        values[kReconnectValue] = Bit(true);
    if (controls_.timestamps)
        values[kTimeValue] = Bit(true);
    if (windowGeometry_.isValid())
        values[kWindowValue] = QStringLiteral("%1,%2,%3,%4")
                                   .arg(windowGeometry_.x())
                                   .arg(windowGeometry_.y())
                                   .arg(windowGeometry_.width())
                                   .arg(windowGeometry_.height());
    const SettingsWriteResult written = WriteSettingsFile(
        FormatSettingsFile(head, sender_.AsciiSendData(), sender_.HexSendData(), values));
    if (!written.ok)
        Message(PortwiseTexts::SettingsNotSaved(written.path, written.error));
}
