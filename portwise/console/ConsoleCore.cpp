#include "ConsoleCore.h"

#include "AnsiCodec.h"
#include "IpAddress.h"
#include "PortDiscovery.h"
#include "PortwiseTexts.h"
#include "ReceiveSaver.h"
#include "SendData.h"
#include "SerialSettings.h"
#include "SettingsFile.h"

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace {

const char* const kDefaultAddress = "192.168.1.114";
constexpr int kPaneColumns = 80; // until the window tells the pane's width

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
      pane_(codePage_, PortwiseTexts::HelpText(), PortwiseTexts::AutoClearLine(), kPaneColumns),
      port_([this](uint32_t msg, uint32_t wParam) { OnLinkNotification(msg, wParam); },
            [this](const uint8_t* data, std::size_t count) { OnReceivedBytes(data, count); }),
      sender_(*this, controls_, prompts_, timers_, codePage_) {
    controls_.openCaption = PortwiseTexts::OpenPort();
    controls_.pauseCaption = PortwiseTexts::Pause();
    controls_.moreCaption = PortwiseTexts::Hidden();
    controls_.address = QString::fromLatin1(kDefaultAddress);
    controls_.intervalText = QString::number(ConsoleSender::kDefaultCycleMs);
    portStateText_ = PortwiseTexts::PortClosed();
    controls_.statusText = portStateText_;
    controls_.sendFileText = PortwiseTexts::NoFileSelected();
    SetCounters();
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
    controls_.hexShow = false;
    pane_.SetHexShow(false);
    controls_.hexSend = true;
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
    if (saveDirectory_.isEmpty())
        saveDirectory_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    controls_.savePathText = saveDirectory_;
    sender_.ShowSendData();
    DeriveSelectedKind(true);
    UpdateControls();
    Changed(ChangedControls | ChangedPane | ChangedCounters);
}

void ConsoleCore::CloseRequest() {
    sender_.KeepSendPaneText();
    SaveSettings();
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
    if (portOpen_)
        port_.Close();
    pane_.Clear();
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
    static const QStringList items{"1200",  "2400",  "4800",  "9600",
                                   "19200", "38400", "57600", "115200"};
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

void ConsoleCore::TogglePort() {
    // A status answer belongs to the port it came from.
    statusQueries_.Reset();
    controls_.printerStatus.clear();
    if (!portOpen_) {
        portName_ = controls_.portEntries.value(controls_.portIndex);
        const std::string name = QFile::encodeName(portName_).toStdString();
        switch (selectedKind_) {
        case LinkKind::Serial:
            BuildSettingsText();
            portOpen_ =
                port_.OpenSerial(name, baud_, parity_, dataBits_, stopBits_, controls_.flowIndex,
                                 kLineEventMask, controls_.dtr, controls_.rts);
            if (portOpen_)
                portStateText_ =
                    PortwiseTexts::ComOpened(portName_, baud_, parity_, dataBits_, stopBits_);
            break;
        case LinkKind::Parallel:
            portOpen_ = port_.OpenParallel(name);
            portStateText_ = PortwiseTexts::PortOpened(portName_);
            break;
        case LinkKind::Usb: {
            portStateText_ = PortwiseTexts::PortOpened(portName_);
            const int n = static_cast<int>(LeadingDecimal(name.size() > 3 ? name.substr(3) : ""));
            const auto it = usbPaths_.find(n);
            openUsbPath_ = it != usbPaths_.end() ? it->second : std::string();
            portOpen_ = port_.OpenUsb(openUsbPath_);
            break;
        }
        default: {
            portStateText_ = PortwiseTexts::PortOpened(portName_);
            portOpen_ = port_.OpenNetwork(Utf8(controls_.address), netPort_);
            break;
        }
        }
        if (!portOpen_) {
            portStateText_ = PortwiseTexts::PortClosed();
            controls_.statusText = portStateText_;
            Message(PortwiseTexts::OpenFailed(portName_));
        }
    } else {
        sender_.PortClosing();
        port_.Close();
        portOpen_ = false;
        portStateText_ = PortwiseTexts::PortClosed();
        portName_.clear();
    }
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
    ReleaseHeld();
}

void ConsoleCore::ReleaseHeld() {
    const ConsolePort::Held held = port_.TakeHeld();
    // What the new link said while it was being opened, in order, as if it came now.
    for (const ConsolePort::HeldReport& r : held.reports) {
        if (!portOpen_)
            break;
        if (r.bytes)
            OnReceivedBytes(reinterpret_cast<const uint8_t*>(r.data.data()), r.data.size());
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
    if (!MultipleYes()) {
        comCycleHasChecked_ = false;
        netCycleHasChecked_ = false;
    }
    if (netPage_)
        netPage_->Setup(true, MultipleYes() && selectedKind_ == LinkKind::Network);
    if (comPage_)
        comPage_->Setup(true, MultipleYes() && selectedKind_ == LinkKind::Serial);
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
    statusQueries_.Sent(bytes.data(), bytes.size());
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
    default:
        break;
    }
}

void ConsoleCore::ReceiveByte(uint8_t byte) {
    ++rxCount_;
    pane_.Receive(byte);
    if (statusQueries_.Received(byte))
        controls_.printerStatus = statusQueries_.Meaning();
}

void ConsoleCore::OnReceivedBytes(const uint8_t* data, std::size_t count) {
    if (port_.HoldBytes(data, count))
        return;
    const QString status = controls_.printerStatus;
    for (std::size_t i = 0; i < count; ++i)
        ReceiveByte(data[i]);
    SetCounters();
    Changed(ChangedPane | ChangedCounters |
            (controls_.printerStatus != status ? ChangedControls : 0u));
}

void ConsoleCore::SetCounters() {
    controls_.rxText = PortwiseTexts::RxCount(rxCount_);
    controls_.txText = PortwiseTexts::TxCount(txCount_);
}

void ConsoleCore::OnTxDone(uint32_t count) {
    if (portOpen_)
        port_.WriteReported();
    if (sender_.WriteReported()) {
        Changed(ChangedControls); // a file send ended: it counts for nothing else
        return;
    }
    txCount_ += count;
    SetCounters();
    Changed(ChangedCounters);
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
        controls_.savePathText = saveDirectory_;
        break;
    case ConsoleTimer::SendFilePath:
        sender_.ShowFilePath();
        break;
    }
    Changed(ChangedControls);
}

void ConsoleCore::OnDeviceChange(int code) {
    if (code != kDeviceChangeCode)
        return;
    if (port_.HoldDeviceChange())
        return;
    const auto refreshKeepingSelection = [this] {
        const QString selected = controls_.portEntries.value(controls_.portIndex);
        RefreshPortList();
        const int i = static_cast<int>(controls_.portEntries.indexOf(selected));
        controls_.portIndex = i >= 0 ? i : 0;
        DeriveSelectedKind(false);
    };
    if (!portOpen_) {
        refreshKeepingSelection();
        // With Multiple "YES" the pages follow the new list at once (a serial page keeps each
        // tick with its port).
        if (MultipleYes()) {
            if (selectedKind_ != LinkKind::Serial && selectedKind_ != LinkKind::Network)
                controls_.multipleIndex = 0;
            SetUpPages();
        }
        UpdateControls();
        return;
    }
    if (port_.Kind() != LinkKind::Usb)
        return;
    PortList paths;
    EnumUsbDevicePaths(paths);
    if (std::find(paths.begin(), paths.end(), openUsbPath_) != paths.end())
        return;
    // The open printer is gone. The kind follows the new selection, so the next Open opens
    // what the list shows.
    refreshKeepingSelection();
    TogglePort();
    Message(PortwiseTexts::ConnectionBroken());
}

// ---- Receive pane ------------------------------------------------------------------------

void ConsoleCore::SetPaneColumns(int columns) {
    if (columns == pane_.Columns())
        return;
    pane_.SetColumns(columns);
    Changed(ChangedPane);
}

void ConsoleCore::HexShowClicked(bool ticked) {
    controls_.hexShow = ticked;
    pane_.SetHexShow(ticked);
    Changed(ChangedControls | ChangedPane);
}

void ConsoleCore::PauseClicked() {
    pane_.SetPaused(!pane_.Paused());
    controls_.pauseCaption = pane_.Paused() ? PortwiseTexts::Continue() : PortwiseTexts::Pause();
    Changed(ChangedControls);
}

void ConsoleCore::ClearReceive() {
    pane_.Clear();
    Changed(ChangedControls | ChangedPane);
}

void ConsoleCore::HelpClicked() {
    pane_.ToggleHelp();
    Changed(ChangedControls | ChangedPane);
}

void ConsoleCore::ReCount() {
    rxCount_ = txCount_ = 0;
    SetCounters();
    Changed(ChangedControls | ChangedCounters);
}

// ---- Saving ------------------------------------------------------------------------------

void ConsoleCore::ModifyFolder() {
    const auto chosen = prompts_.ChooseFolder(PortwiseTexts::ChooseSaveDirectory(), saveDirectory_);
    if (!chosen || chosen->isEmpty())
        return;
    saveDirectory_ = *chosen;
    controls_.savePathText = saveDirectory_;
    Changed(ChangedControls);
}

void ConsoleCore::Save() {
    const SaveResult r =
        SaveReceivedData(saveDirectory_, pane_.SelectedTranscript(), QDateTime::currentDateTime());
    if (!r.ok) {
        Message(PortwiseTexts::CreateLogFileFailed());
        return;
    }
    controls_.savePathText = PortwiseTexts::SavedOk(r.fileName);
    timers_.Start(ConsoleTimer::SavePath, kSaveNoticeMs);
    Changed(ChangedControls);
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
    if (n >= 5) {
        controls_.hexShow = ticked(5);
        pane_.SetHexShow(controls_.hexShow);
    }
    if (n >= 6)
        SetIntervalText(l[5]);
    if (n >= 7)
        saveDirectory_ = l[6];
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
}

void ConsoleCore::SaveSettings() {
    BuildSettingsText();
    const QStringList head{controls_.portEntries.value(controls_.portIndex),
                           QString::fromStdString(settingsText_),
                           controls_.address,
                           Bit(controls_.hexSend),
                           Bit(controls_.hexShow),
                           QString::number(sender_.CycleMs()),
                           saveDirectory_,
                           Bit(controls_.sendNewLine),
                           Bit(controls_.chineseMode),
                           Bit(controls_.dtr),
                           Bit(controls_.rts),
                           Bit(controls_.expanded)};
    WriteSettingsFile(FormatSettingsFile(head, sender_.AsciiSendData(), sender_.HexSendData()));
}
