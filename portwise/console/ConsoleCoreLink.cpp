// ConsoleCore's side of the link: opening and closing the port, a port that is lost and
// Reconnect, and what the link reports (bytes, writes done, line events, device changes).
#include "ConsoleCore.h"

#include "PortDiscovery.h"
#include "PortFailureReasons.h"
#include "PortwiseTexts.h"
#include "SerialCombos.h"
#include "SerialSettings.h"

#include <QDateTime>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>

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
        c.device = controls_.address.toStdString();
        c.tcpPort = netPort_;
        break;
    default:
        break;
    }
    return c;
}

bool ConsoleCore::OpenChoice(const PortChoice& c) {
    portOpen_ = port_.Open(c, kLineEventMask);
    if (!portOpen_) {
        portStateText_ = PortwiseTexts::PortClosed();
        return false;
    }
    reconnect_.Opened(c);
    const SerialSettings& s = c.serial;
    // A network printer by its address too: "Ethernet" alone does not say which one.
    const QString opened = c.kind == LinkKind::Network
                               ? QStringLiteral("%1 %2:%3")
                                     .arg(c.entry, QString::fromStdString(c.device))
                                     .arg(c.tcpPort)
                               : c.entry;
    portStateText_ = c.kind == LinkKind::Serial
                         ? PortwiseTexts::ComOpened(c.entry, s.baudRate, s.parity, s.dataBits,
                                                    s.stopBits, s.flowControl)
                         : PortwiseTexts::PortOpened(opened);
    return true;
}

void ConsoleCore::CloseNow() {
    receiver_.PortClosed();
    port_.Close();
    // Closed first, so that how far a file got is final.
    sender_.PortClosed(port_.Link().PassedBytes());
    portOpen_ = false;
    portStateText_ = PortwiseTexts::PortClosed();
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
            Message(PortwiseTexts::OpenFailedBecause(choice.entry, port_.WhyFailed(choice)));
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
        // The list shows the port again (a USB printer may have another number now). Listed
        // already, it is not listed again: a port that is back but busy is tried every tick.
        const bool usb = back->kind == LinkKind::Usb;
        if (usb ? entries_.UsbEntry(back->device).isEmpty()
                : !controls_.portEntries.contains(back->entry))
            RefreshKeepingSelection();
        if (usb && !entries_.UsbEntry(back->device).isEmpty())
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
    if (sender_.WriteReported(count)) {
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
