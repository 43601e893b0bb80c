/*
 * The main console window: it builds every control, forwards each user action to a ConsoleCore,
 * and draws the core's ConsoleControls back onto the widgets. The core reports through the change
 * listener. A change marked ChangedControls gets a full Render at once. Any other change starts a
 * single-shot 16 ms frame timer that redraws only the received text and the RX/TX counters, so
 * bursts of data repaint at most once per frame. Timers the core asks for come back through
 * OnTimer, and device events are drained and debounced before reaching it. Teardown removes the
 * cycle pages before the core is destroyed.
 */
#include "CPortwiseDlg.h"

#include "CDialog_ComCirculateSend.h"
#include "CDialog_NetCirculateSend.h"
#include "CDialog_OtherCommand.h"
#include "CPushPinButton.h"
#include "ConsoleFonts.h"
#include "ControlIds.h"
#include "DeviceWatcher.h"
#include "ElidedLabel.h"
#include "InputFreeWait.h"
#include "IntervalValidator.h"
#include "IpAddressEdit.h"
#include "PortwiseTexts.h"
#include "QtConsolePrompts.h"
#include "ReceivePaneView.h"
#include "SerialCombos.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// 16 ms is about 60 redraws a second.
constexpr int kFrameMs = 16;        // refresh of received data: at most once per frame
// Every device event restarts the wait, so the core hears once, 300 ms after the last event of a
// burst.
constexpr int kDeviceQuietMs = 300; // a burst of device events is handled once
// The lamp label and its pixmap share this square size in pixels.
constexpr int kLampSize = 32;
// This size is used when no earlier geometry was stored; PlaceAsBefore still fits it to the
// screen.
constexpr int kDefaultWidth = 940;
constexpr int kDefaultHeight = 700;
constexpr int kSavePathColumns = 8;
constexpr int kStatusLines = 2;

// Names the widget after its control id and hands it back, so creation and naming fit in one
// expression.
template <typename W> W* Numbered(W* w, int id) {
    w->setObjectName(ControlName(id));
    return w;
}

// These setters touch a widget only when its value differs, so a Render that changes nothing
// leaves every widget as it was.
void SetCombo(QComboBox* c, int index) {
    if (c->currentIndex() != index)
        c->setCurrentIndex(index);
}

void SetChecked(QAbstractButton* b, bool on) {
    if (b->isChecked() != on)
        b->setChecked(on);
}

void SetText(QAbstractButton* b, const QString& text) {
    if (b->text() != text)
        b->setText(text);
}

void SetText(QLabel* l, const QString& text) {
    if (l->text() != text)
        l->setText(text);
}

// The icons come from the application's resources, one for an open port and one for a closed one.
QIcon Lamp(bool on) {
    return QIcon(on ? QStringLiteral(":/portwise/lamp_on.svg")
                    : QStringLiteral(":/portwise/lamp_off.svg"));
}

} // namespace

CPortwiseDlg::CPortwiseDlg(ConsolePrompts* prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts), timers_([this](ConsoleTimer id) { core_->OnTimer(id); }) {
    // When no prompts are given, the window makes and owns Qt dialogs for them.
    if (!prompts_) {
        ownPrompts_ = std::make_unique<QtConsolePrompts>(this);
        prompts_ = ownPrompts_.get();
    }
    core_ = std::make_unique<ConsoleCore>(*prompts_, timers_);

    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(PortwiseTexts::Title(QStringLiteral(PORTWISE_VERSION)));
    setWindowIcon(QIcon(QStringLiteral(":/portwise/portwise.svg")));
    setSizeGripEnabled(true);

    // Widgets come first; layout, tab order and signal connections all need them.
    CreateControls();
    LayOut();
    SetTabOrder();
    ConnectControls();

    frame_.setSingleShot(true);
    frame_.setInterval(kFrameMs);
    connect(&frame_, &QTimer::timeout, this, &CPortwiseDlg::RenderFrame);

    core_->SetChangeListener([this](unsigned changes) { OnCoreChanged(changes); });
    // A network open waits for the printer's web server and its connect: the window keeps
    // painting meanwhile and takes no input.
    core_->SetSlowCallRunner([](const std::function<void()>& call) { RunWithoutInput(call); });
    // The cycle pages are handed to the core. The Others page only hears whether the port is open.
    core_->AttachPages(comPage_, netPage_,
                       [this](bool open) { commandPage_->PortStateChanged(open); });
    core_->Start();
    // Render after Start draws the controls as Start left them. PlaceAsBefore then sizes the
    // window from the core's saved geometry.
    Render();
    PlaceAsBefore();
    StartDeviceWatch();
    open_->setFocus(Qt::OtherFocusReason);
}

CPortwiseDlg::~CPortwiseDlg() {
    // No frame redraw may run once teardown starts.
    frame_.stop();
    // From here on, core changes no longer reach the window.
    core_->SetChangeListener(nullptr);
    // The cycle pages go first: each stops its run and waits for its worker, which reports to
    // the console until it has ended.
    core_->AttachPages(nullptr, nullptr, {});
    delete comPage_;
    delete netPage_;
    // The pointers are nulled so nothing later uses the deleted pages.
    comPage_ = nullptr;
    netPage_ = nullptr;
    // The core goes last, after every page that reports to it.
    core_->Destroy();
}

// ---- Controls and layout -----------------------------------------------------------------

void CPortwiseDlg::CreateControls() {
    pane_ = Numbered(new ReceivePaneView(this), ControlId::ReceivePane);
    pane_->setAccessibleName(PortwiseTexts::ReceivePaneName());
    // The pane is at least 30 digits wide and 8 lines high.
    pane_->setMinimumSize(pane_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30,
                          pane_->fontMetrics().lineSpacing() * 8);

    hexShow_ = Numbered(new QCheckBox(PortwiseTexts::HexShow(), this), ControlId::HexShow);
    time_ = Numbered(new QCheckBox(PortwiseTexts::Time(), this), ControlId::Time);
    time_->setToolTip(PortwiseTexts::TimeToolTip());
    pause_ = Numbered(new QPushButton(this), ControlId::Pause);
    clearReceive_ =
        Numbered(new QPushButton(PortwiseTexts::Clear(), this), ControlId::ClearReceive);
    showGroup_ = new QGroupBox(PortwiseTexts::ShowReceiveData(), this);

    savePath_ = Numbered(new ElidedLabel(Qt::ElideMiddle, this), ControlId::SavePath);
    // Room for a folder's name and the "OK, Rec00.txt saved" notice, even at the smallest.
    savePath_->setMinimumWidth(savePath_->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                               kSavePathColumns);
    modify_ = Numbered(new QPushButton(PortwiseTexts::Modify(), this), ControlId::Modify);
    save_ = Numbered(new QPushButton(PortwiseTexts::Save(), this), ControlId::Save);
    capture_ = Numbered(new QCheckBox(PortwiseTexts::CaptureToFile(), this), ControlId::Capture);
    saveGroup_ = new QGroupBox(PortwiseTexts::SaveReceiveData(), this);

    tabs_ = Numbered(new QTabWidget(this), ControlId::Pages);
    comPage_ = new CDialog_ComCirculateSend(tabs_);
    netPage_ = new CDialog_NetCirculateSend(tabs_);
    commandPage_ = new CDialog_OtherCommand(tabs_);
    tabs_->addTab(comPage_, PortwiseTexts::ComCycle());
    tabs_->addTab(netPage_, PortwiseTexts::NetCycle());
    tabs_->addTab(commandPage_, PortwiseTexts::Others());

    const auto combo = [this](int id, const QStringList& items) {
        auto* c = Numbered(new QComboBox(this), id);
        c->addItems(items);
        return c;
    };
    port_ = combo(ControlId::Port, {});
    // Long device paths show in full in the open list; the field keeps a sensible width.
    port_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // 14 characters is the field's minimum width, whatever its entries.
    port_->setMinimumContentsLength(14);
    baud_ = combo(ControlId::Baud, SerialCombos::BaudItems());
    parity_ = combo(ControlId::Parity, SerialCombos::ParityItems());
    dataBits_ = combo(ControlId::DataBits, SerialCombos::DataBitsItems());
    stopBits_ = combo(ControlId::StopBits, SerialCombos::StopBitsItems());
    flow_ = combo(ControlId::Flow, SerialCombos::FlowItems());
    dtr_ = Numbered(new QCheckBox(QStringLiteral("DTR"), this), ControlId::Dtr);
    rts_ = Numbered(new QCheckBox(QStringLiteral("RTS"), this), ControlId::Rts);
    open_ = Numbered(new QPushButton(this), ControlId::OpenPort);
    open_->setMinimumHeight(open_->fontMetrics().lineSpacing() * 3);
    lamp_ = Numbered(new QLabel(this), ControlId::Lamp);
    lamp_->setFixedSize(kLampSize, kLampSize);
    lamp_->setAlignment(Qt::AlignCenter);
    reconnect_ = Numbered(new QCheckBox(PortwiseTexts::Reconnect(), this), ControlId::Reconnect);
    reconnect_->setToolTip(PortwiseTexts::ReconnectToolTip());

    address_ = Numbered(new IpAddressEdit(this), ControlId::Address);
    address_->setAccessibleName(PortwiseTexts::IpAddressLabel());
    multiple_ = combo(ControlId::Multiple, ConsoleCore::MultipleItems());
    netPort_ = combo(ControlId::NetPort, ConsoleCore::NetPortItems());
    hexSend_ = Numbered(new QCheckBox(PortwiseTexts::HexSend(), this), ControlId::HexSend);
    sendNewLine_ =
        Numbered(new QCheckBox(PortwiseTexts::SendNewLine(), this), ControlId::SendNewLine);
    chineseMode_ =
        Numbered(new QCheckBox(PortwiseTexts::ChineseMode(), this), ControlId::ChineseMode);
    autoSend_ = Numbered(new QCheckBox(PortwiseTexts::AutoSend(), this), ControlId::AutoSend);

    interval_ = Numbered(new QLineEdit(this), ControlId::Interval);
    interval_->setValidator(new IntervalValidator(this));
    interval_->setAlignment(Qt::AlignRight);
    // The field is ten digits plus one font height wide.
    interval_->setFixedWidth(
        interval_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) +
        interval_->fontMetrics().height());
    interval_->setAccessibleName(PortwiseTexts::IntervalPrefix() + PortwiseTexts::IntervalUnit());
    more_ = Numbered(new QPushButton(this), ControlId::More);
    help_ = Numbered(new QPushButton(PortwiseTexts::Help(), this), ControlId::Help);
    printTest_ = Numbered(new QPushButton(PortwiseTexts::PrintTest(), this), ControlId::PrintTest);

    sendPane_ = Numbered(new QPlainTextEdit(this), ControlId::SendPane);
    sendPane_->setAccessibleName(PortwiseTexts::SendPaneName());
    sendPane_->setTabChangesFocus(true);
    sendPane_->setFont(ConsoleFixedFont());
    // A few lines at least; it grows with the window, beside the receive pane.
    sendPane_->setMinimumHeight(sendPane_->fontMetrics().lineSpacing() * 4 +
                                2 * sendPane_->frameWidth() + 8);
    send_ = Numbered(new QPushButton(PortwiseTexts::Send(), this), ControlId::Send);
    clearSend_ = Numbered(new QPushButton(PortwiseTexts::Clear(), this), ControlId::ClearSend);

    sendFilePath_ = Numbered(new ElidedLabel(Qt::ElideMiddle, this), ControlId::SendFilePath);
    browse_ = Numbered(new QPushButton(PortwiseTexts::Browse(), this), ControlId::Browse);
    sendFile_ = Numbered(new QPushButton(PortwiseTexts::Send(), this), ControlId::SendFile);
    sendFileGroup_ = new QGroupBox(PortwiseTexts::SendFile(), this);

    pin_ = Numbered(new CPushPinButton(this), ControlId::Pin);
    pin_->setToolTip(PortwiseTexts::PinToolTip());
    pin_->setAccessibleName(PortwiseTexts::PinToolTip());
    status_ = Numbered(new ElidedLabel(Qt::ElideRight, this), ControlId::Status);
    // Failure reasons and a run's progress are sentences: two lines, so they are read whole.
    status_->SetLines(kStatusLines);
    rx_ = Numbered(new QLabel(this), ControlId::RxCount);
    tx_ = Numbered(new QLabel(this), ControlId::TxCount);
    for (QLabel* counter : {rx_, tx_}) {
        counter->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        // Each counter has room for "RX:", nine digits and 8 pixels.
        counter->setMinimumWidth(counter->fontMetrics().horizontalAdvance(QStringLiteral("RX:")) +
                                 counter->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 9 +
                                 8);
    }
    reCount_ = Numbered(new QPushButton(PortwiseTexts::ReCount(), this), ControlId::ReCount);
}

void CPortwiseDlg::SetTabOrder() {
    QWidget* order[] = {open_,         pane_,     tabs_,      hexShow_, time_,     pause_,
                        clearReceive_, modify_,   save_,      capture_, port_,     baud_,
                        parity_,       dataBits_, stopBits_,  flow_,    dtr_,      rts_,
                        reconnect_,    address_,  multiple_,  netPort_, hexSend_,  sendNewLine_,
                        chineseMode_,  autoSend_, interval_,  more_,    help_,     printTest_,
                        sendPane_,     send_,     clearSend_, browse_,  sendFile_, pin_,
                        reCount_};
    // Each widget is chained after the one before it, so Tab walks the array in order.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void CPortwiseDlg::ConnectControls() {
    ConsoleCore& c = *core_;
    // The lambdas hold the core by reference. Connecting with this as the context ends them when
    // the window goes.
    connect(pane_, &ReceivePaneView::typed, this, [&c](QChar ch) { c.PaneKey(ch); });
    connect(pane_, &ReceivePaneView::columnsChanged, this,
            [&c](int columns) { c.SetPaneColumns(columns); });
    // clicked, activated and textEdited fire only for user actions, not for the setChecked,
    // setCurrentIndex and setText calls in Render. Drawing the core's state therefore never echoes
    // back into it.
    connect(hexShow_, &QCheckBox::clicked, this, [&c](bool on) { c.HexShowClicked(on); });
    connect(time_, &QCheckBox::clicked, this, [&c](bool on) { c.TimeClicked(on); });
    connect(capture_, &QCheckBox::clicked, this, [&c](bool on) { c.CaptureClicked(on); });
    connect(reconnect_, &QCheckBox::clicked, this, [&c](bool on) { c.ReconnectClicked(on); });
    connect(pause_, &QPushButton::clicked, this, [&c] { c.PauseClicked(); });
    connect(clearReceive_, &QPushButton::clicked, this, [&c] { c.ClearReceive(); });
    connect(modify_, &QPushButton::clicked, this, [&c] { c.ModifyFolder(); });
    connect(save_, &QPushButton::clicked, this, [&c] { c.Save(); });
    connect(tabs_, &QTabWidget::currentChanged, this, [&c](int tab) { c.SelectTab(tab); });

    connect(port_, &QComboBox::activated, this, [&c](int i) { c.SelectPort(i); });
    connect(baud_, &QComboBox::activated, this, [&c](int i) { c.SelectBaud(i); });
    connect(parity_, &QComboBox::activated, this, [&c](int i) { c.SelectParity(i); });
    connect(dataBits_, &QComboBox::activated, this, [&c](int i) { c.SelectDataBits(i); });
    connect(stopBits_, &QComboBox::activated, this, [&c](int i) { c.SelectStopBits(i); });
    connect(flow_, &QComboBox::activated, this, [&c](int i) { c.SelectFlow(i); });
    connect(dtr_, &QCheckBox::clicked, this, [&c](bool on) { c.SetDtr(on); });
    connect(rts_, &QCheckBox::clicked, this, [&c](bool on) { c.SetRts(on); });
    connect(open_, &QPushButton::clicked, this, [this] {
        // Opening a network printer may take a while (its web server is asked first).
        QApplication::setOverrideCursor(Qt::WaitCursor);
        core_->TogglePort();
        QApplication::restoreOverrideCursor();
    });

    connect(address_, &IpAddressEdit::addressChanged, this,
            [&c](const QString& a) { c.SetAddress(a); });
    connect(multiple_, &QComboBox::activated, this, [&c](int i) { c.SelectMultiple(i); });
    connect(netPort_, &QComboBox::activated, this, [&c](int i) { c.SelectNetPort(i); });
    connect(hexSend_, &QCheckBox::clicked, this, [&c](bool on) { c.HexSendClicked(on); });
    connect(sendNewLine_, &QCheckBox::clicked, this, [&c](bool on) { c.SetSendNewLine(on); });
    connect(chineseMode_, &QCheckBox::clicked, this, [&c](bool on) { c.SetChineseMode(on); });
    connect(autoSend_, &QCheckBox::clicked, this, [&c](bool on) { c.AutoSendClicked(on); });
    connect(interval_, &QLineEdit::textEdited, this,
            [&c](const QString& t) { c.SetIntervalText(t); });
    connect(more_, &QPushButton::clicked, this, [&c] { c.MoreHidden(); });
    connect(help_, &QPushButton::clicked, this, [&c] { c.HelpClicked(); });
    connect(printTest_, &QPushButton::clicked, this, [&c] { c.PrintTest(); });

    // textChanged also fires for setPlainText, so Render blocks this pane's signals while it
    // writes the core's text back.
    connect(sendPane_, &QPlainTextEdit::textChanged, this,
            [this] { core_->SetSendPaneText(sendPane_->toPlainText()); });
    connect(send_, &QPushButton::clicked, this, [&c] { c.SendAction(); });
    connect(clearSend_, &QPushButton::clicked, this, [&c] { c.ClearSendPane(); });
    connect(browse_, &QPushButton::clicked, this, [&c] { c.Browse(); });
    connect(sendFile_, &QPushButton::clicked, this, [&c] { c.SendFile(); });

    connect(pin_, &CPushPinButton::clicked, this, [&c] { c.PinClicked(); });
    connect(reCount_, &QPushButton::clicked, this, [&c] { c.ReCount(); });
    // Codes from the Others page go straight to the core.
    commandPage_->SetCommandHandler([&c](int code) { c.ConsoleCommand(code); });
}

void CPortwiseDlg::StartDeviceWatch() {
    watcher_ = std::make_unique<DeviceWatcher>();
    // Without a valid watcher, device changes are not watched at all.
    if (!watcher_->IsValid())
        return;
    deviceQuiet_.setSingleShot(true);
    deviceQuiet_.setInterval(kDeviceQuietMs);
    connect(&deviceQuiet_, &QTimer::timeout, this,
            [this] { core_->OnDeviceChange(ConsoleCore::kDeviceChangeCode); });
    deviceNotifier_ = new QSocketNotifier(watcher_->Fd(), QSocketNotifier::Read, this);
    connect(deviceNotifier_, &QSocketNotifier::activated, this, [this] {
        // Drain empties the watcher's pending events; the quiet timer restarts only when Drain
        // returns true.
        if (watcher_->Drain())
            deviceQuiet_.start();
    });
}

// ---- Showing the core --------------------------------------------------------------------

void CPortwiseDlg::OnCoreChanged(unsigned changes) {
    // A controls change redraws everything at once, the frame part included, so no frame needs
    // scheduling.
    if (changes & ConsoleCore::ChangedControls) {
        Render();
        return;
    }
    // A running timer means a redraw is already due; further changes within those 16 ms share it.
    if (!frame_.isActive())
        frame_.start();
}

void CPortwiseDlg::RenderFrame() {
    const ReceivePane& pane = core_->Pane();
    // The text is sent to the view only when the pane's version has moved, e.g. twenty changes
    // within one frame give one ShowText.
    if (pane.Version() != paneVersion_) {
        paneVersion_ = pane.Version();
        pane_->ShowText(pane.Text());
    }
    const ConsoleControls& k = core_->Controls();
    SetText(rx_, k.rxText);
    SetText(tx_, k.txText);
}

void CPortwiseDlg::Render() {
    const ConsoleControls& k = core_->Controls();
    const EnabledControls& e = k.enabled;
    // Signals are blocked so that setCurrentIndex and setPlainText below do not report back to the
    // core as user changes.
    const QSignalBlocker blockTabs(tabs_);
    const QSignalBlocker blockSend(sendPane_);

    // The list is rebuilt only when its count or any entry's text differs, so an unchanged list is
    // not cleared.
    if (port_->count() != k.portEntries.size() || [&] {
            for (int i = 0; i < port_->count(); ++i)
                if (port_->itemText(i) != k.portEntries[i])
                    return true;
            return false;
        }()) {
        port_->clear();
        port_->addItems(k.portEntries);
    }
    // The index is set after a possible rebuild, since clear empties the selection.
    SetCombo(port_, k.portIndex);
    SetCombo(baud_, k.baudIndex);
    SetCombo(parity_, k.parityIndex);
    SetCombo(dataBits_, k.dataBitsIndex);
    SetCombo(stopBits_, k.stopBitsIndex);
    SetCombo(flow_, k.flowIndex);
    SetChecked(dtr_, k.dtr);
    SetChecked(rts_, k.rts);
    SetText(open_, k.openCaption);
    SetChecked(reconnect_, k.reconnect);
    // The lamp is drawn at the label's fixed size.
    lamp_->setPixmap(Lamp(k.lampOn).pixmap(QSize(kLampSize, kLampSize)));
    lamp_->setToolTip(k.lampOn ? PortwiseTexts::PortStateOpenToolTip()
                               : PortwiseTexts::PortStateClosedToolTip());

    address_->SetAddress(k.address);
    SetCombo(multiple_, k.multipleIndex);
    SetCombo(netPort_, k.netPortIndex);
    SetChecked(hexSend_, k.hexSend);
    SetChecked(sendNewLine_, k.sendNewLine);
    SetChecked(chineseMode_, k.chineseMode);
    SetChecked(autoSend_, k.autoSend);
    if (interval_->text() != k.intervalText)
        interval_->setText(k.intervalText);

    SetChecked(hexShow_, k.hexShow);
    SetChecked(time_, k.timestamps);
    SetText(pause_, k.pauseCaption);
    savePath_->SetText(k.savePathText);
    SetChecked(capture_, k.capture);
    capture_->setToolTip(k.captureToolTip);
    // The text is replaced only when it differs, and the cursor is then put at the end.
    if (sendPane_->toPlainText() != k.sendPaneText) {
        sendPane_->setPlainText(k.sendPaneText);
        sendPane_->moveCursor(QTextCursor::End);
    }
    sendFilePath_->SetText(k.sendFileText);

    SetText(more_, k.moreCaption);
    // The pages show only in the expanded window.
    tabs_->setVisible(k.expanded);
    if (tabs_->currentIndex() != k.tab)
        tabs_->setCurrentIndex(k.tab);
    // Window flags change only when pinning changes, since ApplyTopmost touches the native window.
    if (k.topmost != pin_->Pinned()) {
        pin_->SetPinned(k.topmost);
        ApplyTopmost(k.topmost);
    }
    status_->SetText(k.statusText);
    status_->SetDetail(k.printerStatus);

    const std::pair<QWidget*, bool> enabled[] = {
        {port_, e.portList},
        {baud_, e.baud},
        {parity_, e.parity},
        {dataBits_, e.dataBits},
        {stopBits_, e.stopBits},
        {flow_, e.flow},
        {netPort_, e.netPort},
        {open_, e.openButton},
        {sendPane_, e.sendPane},
        {send_, e.send},
        {printTest_, e.printTest},
        {clearSend_, e.sendClear},
        {hexSend_, e.hexSend},
        {autoSend_, e.autoSend},
        {interval_, e.interval},
        {browse_, e.browse},
        {sendFile_, e.sendFile},
        {chineseMode_, e.chineseMode},
        {sendNewLine_, e.sendNewLine},
        {dtr_, e.dtr},
        {rts_, e.rts},
        {address_, e.address},
        {multiple_, e.multiple},
        {capture_, e.capture},
    };
    focus_.Before();
    // Each widget is enabled or disabled only when it differs from the core's flag.
    for (const auto& [w, on] : enabled)
        if (w->isEnabled() != on)
            w->setEnabled(on);
    focus_.After();
    // The frame part is drawn too, so a full Render also shows the latest received text and
    // counters.
    RenderFrame();
}

void CPortwiseDlg::ApplyTopmost(bool on) {
    const Qt::WindowFlags flags =
        on ? windowFlags() | Qt::WindowStaysOnTopHint : windowFlags() & ~Qt::WindowStaysOnTopHint;
    QWindow* w = windowHandle();
    // Before the window is shown there is no native window to keep, so setWindowFlags is used.
    if (!w || !isVisible()) {
        setWindowFlags(flags);
        return;
    }
    // Only the native window's hint changes: the window is neither hidden nor moved nor made
    // anew (setWindowFlags would do all three).
    overrideWindowFlags(flags);
    w->setFlags(flags);
    if (!on)
        w->raise(); // no longer above the others, but still in front
}

// ---- Window events -----------------------------------------------------------------------

void CPortwiseDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The core gets the pane's column count once the pane is shown.
    core_->SetPaneColumns(pane_->Columns());
}

void CPortwiseDlg::PlaceAsBefore() {
    // Roomy for the receive pane, but never larger than the screen.
    const QRect before = core_->WindowGeometry();
    // With no saved geometry the size is 940 × 700. It is then grown to the layout's minimum and
    // cut to the screen's free area. On a screen with 1366 × 728 free, 940 × 700 stays as it is
    // and a saved 1600 × 900 becomes 1366 × 728.
    QSize size = before.isValid() ? before.size() : QSize(kDefaultWidth, kDefaultHeight);
    size = size.expandedTo(minimumSizeHint());
    // screenAt gives null when the saved corner lies on no screen. Then the window's own screen
    // bounds the size and the window is not moved.
    const QScreen* where = before.isValid() ? QGuiApplication::screenAt(before.topLeft()) : nullptr;
    if (const QScreen* s = where ? where : screen())
        size = size.boundedTo(s->availableGeometry().size());
    resize(size);
    // Back where it was (its frame's corner), when a screen is still there.
    if (where)
        move(before.topLeft());
}

void CPortwiseDlg::closeEvent(QCloseEvent* event) {
    // A second close event skips saving and hiding but is still accepted.
    if (!closing_) {
        closing_ = true;
        // The geometry is saved while the window is still visible, before hide.
        core_->SetWindowGeometry(QRect(pos(), size()));
        // Gone at once for the user, while a cycle run's worker may still finish its connect.
        hide();
        core_->CloseRequest();
    }
    event->accept();
    QDialog::done(QDialog::Accepted);
}

void CPortwiseDlg::reject() {
    // Esc does nothing; the window closes by its close box (closeEvent).
}
