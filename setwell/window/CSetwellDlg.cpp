/*
 * Builds the wizard's window and keeps it in step with a WizardFlow: each user action goes to the
 * flow, and Render then copies the flow's whole state back onto the controls, with signals blocked
 * where copying would feed back. Next and Back return decisions that CarryOut acts on: reading the
 * licence, the prompt about earlier printers (whose answer yields a new decision), or the
 * installation on the progress page. The port probe started at construction reports ports and
 * network printers to the flow through callbacks. After an installation come the result message,
 * the default printer, the optional test receipt and the dialog's end. A restart with rights hides
 * the window, ends the dialog when that process ends, and shows the window again if it fails.
 */
#include "CSetwellDlg.h"

#include "AdminRestart.h"
#include "ControlIds.h"
#include "DriverInfoDlg.h"
#include "InstallRun.h"
#include "LicenceText.h"
#include "NetworkPrinterDlg.h"
#include "PortList.h"
#include "SetwellTexts.h"
#include "SvgPicture.h"
#include "TestReceipt.h"
#include "TestReceiptDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Plain text, so a '<' or '&' in a message shows as written and is never taken for markup.
QLabel* Wrapped(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The items' order matters: ComSelection and the flow keep the index chosen in each list, not its
// text.
QComboBox* List(const QStringList& items, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->addItems(items);
    return list;
}

// The line with `whole` held together: a label breaks a line after any '/' of a path ("(/" then
// "dev/ttyUSB0)") and between any two Chinese characters. No-break spaces and word joiners
// (U+2060) between its characters leave it nowhere to break.
QString KeepWhole(const QString& line, const QString& whole) {
    // Nothing to hold together: the line is returned as it is.
    if (whole.isEmpty())
        return line;
    // A word joiner goes before each character except the first and except the low half of a
    // surrogate pair, so a character outside the BMP is never split; each space becomes a no-break
    // space. Example: "a b" becomes 'a', U+2060, no-break space, U+2060, 'b'.
    QString held;
    for (const QChar c : whole) {
        if (!held.isEmpty() && !c.isLowSurrogate())
            held += QChar(0x2060);
        held += c == u' ' ? QChar(QChar::Nbsp) : c;
    }
    // Each occurrence of `whole` in the line is replaced by its held form; if it does not occur,
    // the line comes back unchanged.
    return QString(line).replace(whole, held);
}

// The shortest the banner may be (its classic 199 dialog units' worth of pixels).
constexpr int kBannerMinimumHeight = 199;
// Characters of a port's name the closed list shows before it cuts it (the tool tip has all).
constexpr int kPortNameColumns = 30;
} // namespace

// flow_ is built on installer_, which the class declares before flow_, so the installer already
// exists when the flow takes it.
CSetwellDlg::CSetwellDlg(const SetwellOptions& options, QWidget* parent)
    : QDialog(parent), options_(options), flow_(installer_) {
    setWindowIcon(SetwellIcon());
    BuildWindow();
    // The prompt works with remover_, a second installer apart from the one installations use.
    prompt_ = new DriverInfoDlg(remover_, this);
    ApplyTexts();
    ShowLicencePage();
    SetSerialDefaults();
    FillPortList();
    // The flow starts only after the licence, the serial defaults and the port probe are in place;
    // Render then puts its state on the controls before FixSize measures the window with the real
    // texts.
    flow_.Start();
    Render();
    FixSize();
    agree_->setFocus();
}

CSetwellDlg::~CSetwellDlg() {
    // The destructor's body runs before any member is destroyed, so installer_ still exists while
    // run_ is deleted.
    delete run_; // waits for the worker before the installer goes
}

void CSetwellDlg::BuildWindow() {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Drawn whole: FixSize gives it the proportions of the picture.
    banner_ = new SvgPicture(QStringLiteral(":/setwell/art/banner.svg"), this);
    // Fixed width, expanding height: FixSize later sets the width from the picture's proportions
    // and the height the layout gives it, never below kBannerMinimumHeight pixels.
    banner_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    banner_->setMinimumHeight(kBannerMinimumHeight);

    frame_ = new QFrame(this);
    frame_->setFrameShape(QFrame::StyledPanel);
    title_ = new QLabel(frame_);
    QFont heading = title_->font();
    heading.setBold(true);
    // The heading is 15% above the label's own size, e.g. 9 pt becomes 10.35 pt.
    heading.setPointSizeF(heading.pointSizeF() * 1.15);
    title_->setFont(heading);
    pages_ = new QStackedWidget(frame_);
    auto* frameLayout = new QVBoxLayout(frame_);
    frameLayout->addWidget(title_);
    // The pages take all spare height; the title keeps only its own.
    frameLayout->addWidget(pages_, 1);

    // Licence page.
    licencePage_ = new QWidget(pages_);
    licence_ = new QPlainTextEdit(licencePage_);
    licence_->setReadOnly(true);
    // Tab leaves the text for the agree box instead of typing a tab into it.
    licence_->setTabChangesFocus(true);
    // Selectable but not editable, so the licence can be copied and never changed.
    licence_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // At least about 42 average characters wide and 8 lines tall, in the dialog's font.
    licence_->setMinimumSize(fontMetrics().averageCharWidth() * 42, fontMetrics().height() * 8);
    agree_ = new QCheckBox(licencePage_);
    status_ = Wrapped(licencePage_);
    // The status can be selected with the mouse, so an error message can be copied out.
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    restart_ = new QPushButton(licencePage_);
    auto* agreeRow = new QHBoxLayout;
    agreeRow->addWidget(agree_);
    // The stretch pushes the restart button to the row's right end.
    agreeRow->addStretch(1);
    agreeRow->addWidget(restart_);
    auto* licenceLayout = new QVBoxLayout(licencePage_);
    licenceLayout->setContentsMargins(0, 0, 0, 0);
    licenceLayout->addWidget(licence_, 1);
    licenceLayout->addLayout(agreeRow);
    licenceLayout->addWidget(status_);
    pages_->addWidget(licencePage_);

    // Model page: the 80 mm series is the one offered; the other rows stay in the window,
    // hidden, as the series table still knows them.
    modelPage_ = new QWidget(pages_);
    modelGroup_ = new QGroupBox(modelPage_);
    radio80_ = new QRadioButton(modelGroup_);
    radio76_ = new QRadioButton(modelGroup_);
    radio58_ = new QRadioButton(modelGroup_);
    models80_ = new QLabel(SetwellTexts::Models80(), modelGroup_);
    models76_ = new QLabel(SetwellTexts::Models76(), modelGroup_);
    models58_ = new QLabel(SetwellTexts::Models58(), modelGroup_);
    models58_->setWordWrap(true);
    // The ControlId given to each button is the id idClicked passes on to the flow.
    auto* seriesGroup = new QButtonGroup(this);
    seriesGroup->addButton(radio80_, ControlId::Series80);
    seriesGroup->addButton(radio76_, ControlId::Series76);
    seriesGroup->addButton(radio58_, ControlId::Series58);
    paperGroup_ = new QGroupBox(modelGroup_);
    paper76_ = new QRadioButton(paperGroup_);
    paper57_ = new QRadioButton(paperGroup_);
    auto* paperButtons = new QButtonGroup(this);
    paperButtons->addButton(paper76_, ControlId::Paper76);
    paperButtons->addButton(paper57_, ControlId::Paper57);
    auto* paperLayout = new QHBoxLayout(paperGroup_);
    paperLayout->addWidget(paper76_);
    paperLayout->addWidget(paper57_);
    auto* modelGrid = new QGridLayout(modelGroup_);
    modelGrid->addWidget(radio80_, 0, 0);
    modelGrid->addWidget(models80_, 0, 1);
    modelGrid->addWidget(radio76_, 1, 0);
    modelGrid->addWidget(models76_, 1, 1);
    modelGrid->addWidget(paperGroup_, 2, 0, 1, 2);
    modelGrid->addWidget(radio58_, 3, 0);
    modelGrid->addWidget(models58_, 3, 1);
    modelGrid->setColumnStretch(1, 1);
    // Render shows the paper group only while radio76_ is visible, so these stay hidden for the
    // whole run.
    for (QWidget* w : {static_cast<QWidget*>(radio76_), static_cast<QWidget*>(radio58_),
                       static_cast<QWidget*>(models76_), static_cast<QWidget*>(models58_),
                       static_cast<QWidget*>(paperGroup_)})
        w->hide();
    default_ = new QCheckBox(modelPage_);
    auto* modelLayout = new QVBoxLayout(modelPage_);
    modelLayout->setContentsMargins(0, 0, 0, 0);
    modelLayout->addWidget(modelGroup_);
    modelLayout->addWidget(default_);
    modelLayout->addStretch(1);
    pages_->addWidget(modelPage_);
    // The click goes to the flow first; Render then sets the buttons from the flow's choice, so
    // what is checked is the flow's decision, not Qt's own toggle.
    connect(seriesGroup, &QButtonGroup::idClicked, this, [this](int id) {
        flow_.ClickSeries(id);
        Render();
    });
    connect(paperButtons, &QButtonGroup::idClicked, this, [this](int id) {
        flow_.ClickPaper(id);
        Render();
    });
    // No Render: the box already shows the state just clicked.
    connect(default_, &QCheckBox::clicked, this, [this](bool on) { flow_.SetDefaultPrinter(on); });

    // Port page.
    portPage_ = new QWidget(pages_);
    portLabel_ = new QLabel(portPage_);
    portList_ = new QComboBox(portPage_);
    // The width comes from kPortNameColumns characters, not from the longest item, so a long URI
    // cannot widen the fixed window.
    portList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    portList_->setMinimumContentsLength(kPortNameColumns);
    portLabel_->setBuddy(portList_);
    network_ = new QPushButton(portPage_);
    noPorts_ = Wrapped(portPage_);
    comGroup_ = new QGroupBox(portPage_);
    baudLabel_ = new QLabel(comGroup_);
    parityLabel_ = new QLabel(comGroup_);
    dataBitsLabel_ = new QLabel(comGroup_);
    stopBitsLabel_ = new QLabel(comGroup_);
    flowLabel_ = new QLabel(comGroup_);
    baud_ = List(BaudItems(), comGroup_);
    parity_ = List(ParityItems(), comGroup_);
    dataBits_ = List(DataBitItems(), comGroup_);
    stopBits_ = List(StopBitItems(), comGroup_);
    flowControl_ = List(FlowItems(), comGroup_);
    auto* comGrid = new QGridLayout(comGroup_);
    // Each label is paired with its list. The loop makes the label its buddy, places both on one
    // row, and has every index change copy all five lists into the flow.
    const std::pair<QLabel*, QComboBox*> rows[] = {{baudLabel_, baud_},
                                                   {parityLabel_, parity_},
                                                   {dataBitsLabel_, dataBits_},
                                                   {stopBitsLabel_, stopBits_},
                                                   {flowLabel_, flowControl_}};
    int row = 0;
    for (const auto& [label, list] : rows) {
        label->setBuddy(list);
        comGrid->addWidget(label, row, 0);
        comGrid->addWidget(list, row++, 1);
        // Render sets these indexes under a signal blocker, so only the user's changes arrive
        // here.
        connect(list, &QComboBox::currentIndexChanged, this, &CSetwellDlg::ReadSerialLists);
    }
    comGrid->setColumnStretch(1, 1);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(portLabel_);
    portRow->addWidget(portList_, 1);
    auto* networkRow = new QHBoxLayout;
    networkRow->addStretch(1);
    networkRow->addWidget(network_);
    auto* portLayout = new QVBoxLayout(portPage_);
    portLayout->setContentsMargins(0, 0, 0, 0);
    portLayout->addLayout(portRow);
    portLayout->addLayout(networkRow);
    portLayout->addWidget(noPorts_);
    portLayout->addWidget(comGroup_);
    driverless_ = new QCheckBox(portPage_);
    portLayout->addWidget(driverless_);
    portLayout->addStretch(1);
    pages_->addWidget(portPage_);
    // activated fires only on the user's choice, never on setCurrentIndex, so RenderPorts' updates
    // do not come back here.
    connect(portList_, &QComboBox::activated, this, [this](int index) {
        flow_.SelectPort(index);
        Render();
    });
    connect(network_, &QPushButton::clicked, this, &CSetwellDlg::ChooseNetworkPrinter);
    connect(driverless_, &QCheckBox::clicked, this, [this](bool on) { flow_.SetDriverless(on); });

    // Progress view.
    progressPage_ = new QWidget(pages_);
    installingOn_ = Wrapped(progressPage_);
    progress_ = new QProgressBar(progressPage_);
    // The bar uses ProgressBarModel's range; InstallRun's progressChanged values are set on it
    // directly.
    progress_->setRange(ProgressBarModel::kMinimum, ProgressBarModel::kMaximum);
    progress_->setTextVisible(false);
    auto* progressLayout = new QVBoxLayout(progressPage_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addStretch(1);
    progressLayout->addWidget(installingOn_);
    progressLayout->addWidget(progress_);
    // Stretch 1 above and 2 below puts the line and its bar about a third of the way down.
    progressLayout->addStretch(2);
    pages_->addWidget(progressPage_);

    // Under the page frame and outside the stack, so every page shows it.
    usbHint_ = Wrapped(this);
    back_ = new QPushButton(this);
    next_ = new QPushButton(this);
    cancel_ = new QPushButton(this);
    // Enter presses the focused button, else Next.
    next_->setDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(frame_, 1);
    right->addWidget(usbHint_);
    auto* top = new QHBoxLayout;
    top->addWidget(banner_);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // One chain runs through every page. Qt passes over widgets that are hidden, so Tab moves only
    // through the page shown and the buttons.
    setTabOrder(licence_, agree_);
    setTabOrder(agree_, restart_);
    setTabOrder(restart_, radio80_);
    setTabOrder(radio80_, paper76_);
    setTabOrder(paper76_, paper57_);
    setTabOrder(paper57_, default_);
    setTabOrder(default_, portList_);
    setTabOrder(portList_, network_);
    setTabOrder(network_, baud_);
    setTabOrder(baud_, parity_);
    setTabOrder(parity_, dataBits_);
    setTabOrder(dataBits_, stopBits_);
    setTabOrder(stopBits_, flowControl_);
    setTabOrder(flowControl_, driverless_);
    setTabOrder(driverless_, back_);
    setTabOrder(back_, next_);
    setTabOrder(next_, cancel_);

    // Render after the flow, so Next's state follows the agreement at once.
    connect(agree_, &QCheckBox::clicked, this, [this](bool on) {
        flow_.SetAgreed(on);
        Render();
    });
    connect(next_, &QPushButton::clicked, this, &CSetwellDlg::OnNext);
    connect(back_, &QPushButton::clicked, this, &CSetwellDlg::OnBack);
    // Cancel goes through reject, which does nothing while the flow has Cancel disabled.
    connect(cancel_, &QPushButton::clicked, this, &CSetwellDlg::reject);
    connect(restart_, &QPushButton::clicked, this, &CSetwellDlg::RestartAsAdministrator);
    // The restart process is parented to the dialog, which owns and deletes it.
    restartRun_ = new AdminRestartProcess(this);
    // The flow keeps the reason for the status line, and show() brings back the window
    // RestartAsAdministrator hid.
    connect(restartRun_, &AdminRestartProcess::failed, this, [this](const QString& reason) {
        flow_.RestartFailed(reason);
        Render();
        show();
    });
    // The wizard ran with the rights and has ended: so does this one.
    connect(restartRun_, &AdminRestartProcess::ended, this, [this] { done(QDialog::Rejected); });
}

// Next's caption is not set here: Render sets it from the flow, as it changes with the page.
void CSetwellDlg::ApplyTexts() {
    setWindowTitle(SetwellTexts::WizardCaption());
    agree_->setText(SetwellTexts::IAgree());
    restart_->setText(SetwellTexts::RestartAsAdministrator());
    modelGroup_->setTitle(SetwellTexts::PrinterModel());
    radio80_->setText(SetwellTexts::Series80());
    radio76_->setText(SetwellTexts::Series76());
    radio58_->setText(SetwellTexts::Series58());
    paper76_->setText(SetwellTexts::Paper76());
    paper57_->setText(SetwellTexts::Paper57());
    default_->setText(SetwellTexts::DefaultPrinter());
    portLabel_->setText(SetwellTexts::PortLabel());
    network_->setText(SetwellTexts::NetworkPrinterButton());
    comGroup_->setTitle(SetwellTexts::ComGroup());
    driverless_->setText(SetwellTexts::DriverlessBox());
    baudLabel_->setText(SetwellTexts::BaudLabel());
    parityLabel_->setText(SetwellTexts::ParityLabel());
    dataBitsLabel_->setText(SetwellTexts::DataBitsLabel());
    stopBitsLabel_->setText(SetwellTexts::StopBitsLabel());
    flowLabel_->setText(SetwellTexts::FlowLabel());
    noPorts_->setText(SetwellTexts::NoPortFound());
    usbHint_->setText(SetwellTexts::UsbHint());
    back_->setText(SetwellTexts::BackButton());
    cancel_->setText(SetwellTexts::CancelButton());
}

// The flow's ReadLicence step calls this again, so the licence file is read anew each time.
void CSetwellDlg::ShowLicencePage() {
    const LicenceText licence = ReadLicence(options_.programDir, options_.chinese);
    flow_.SetLicence(licence.text, licence.error);
    licence_->setPlainText(licence.text);
}

void CSetwellDlg::SetSerialDefaults() {
    // A default-built ComSelection holds the index each list starts on.
    const ComSelection defaults;
    baud_->setCurrentIndex(defaults.baud);
    parity_->setCurrentIndex(defaults.parity);
    dataBits_->setCurrentIndex(defaults.dataBits);
    stopBits_->setCurrentIndex(defaults.stop);
    flowControl_->setCurrentIndex(defaults.flow);
    // setCurrentIndex signals only on a change; this final copy reaches the flow even when every
    // default index was already current.
    ReadSerialLists();
}

void CSetwellDlg::ReadSerialLists() {
    // Com() hands out the flow's selection for writing; all five fields are replaced together.
    flow_.Com() =
        ComSelection{baud_->currentIndex(), parity_->currentIndex(), dataBits_->currentIndex(),
                     stopBits_->currentIndex(), flowControl_->currentIndex()};
}

void CSetwellDlg::FillPortList() {
    // The flow learns that the probe is running before it starts, so the window can show the wait.
    flow_.PortProbeStarted();
    // The first callback brings the ports and whether the look was refused; the second brings the
    // network printers found, which go straight into the flow.
    probe_.Start(
        [this](const PortListResult& ports, bool refused) { OnPortsFilled(ports, refused); },
        [this](const QStringList& printers) {
            flow_.NetworkPrintersFound(printers);
            Render();
        });
}

void CSetwellDlg::OnPortsFilled(const PortListResult& ports, bool refused) {
    flow_.PortProbeFinished(ports, refused);
    Render();
}

void CSetwellDlg::ChooseNetworkPrinter() {
    NetworkPrinterDlg dialog(this);
    // Cancelled: nothing changes and the list keeps its choice.
    if (dialog.exec() != QDialog::Accepted)
        return;
    flow_.AddNetworkPrinter(dialog.Uri());
    // Render refills the list with the new printer; focus then goes back to the list.
    Render();
    portList_->setFocus();
}

void CSetwellDlg::OnNext() {
    CarryOut(flow_.Next());
}

void CSetwellDlg::OnBack() {
    CarryOut(flow_.Back());
}

void CSetwellDlg::CarryOut(const WizardFlow::Decision& decision) {
    switch (decision.step) {
    case WizardFlow::Step::ReadLicence:
        ShowLicencePage();
        break;
    case WizardFlow::Step::AskAboutEarlier: {
        // The answer yields a new decision, carried out the same way; the return skips the render
        // and focus below, which that inner call does itself.
        const int answer = prompt_->Ask(decision.count, flow_.SeriesName());
        CarryOut(flow_.PromptAnswered(answer));
        return;
    }
    case WizardFlow::Step::Install:
        // StartInstall renders through ShowProgressPage, so the focus handling below is not
        // needed.
        StartInstall(decision.port);
        return;
    case WizardFlow::Step::None:
        break;
    }
    Render();
    // Focus follows the page, so the keyboard can go on at once.
    if (flow_.PageNumber() == WizardFlow::LicencePage)
        agree_->setFocus();
    else if (flow_.PageNumber() == WizardFlow::ModelPage)
        radio80_->setFocus();
    else if (flow_.PageNumber() == WizardFlow::PortPage)
        portList_->setFocus();
}

void CSetwellDlg::StartInstall(const QString& port) {
    // The progress page, its line and a reset bar show before the worker starts.
    ShowProgressPage();
    // A new worker for this installation, started on the flow's series, the chosen port and the
    // driverless choice.
    run_ = new InstallRun(installer_);
    connect(run_, &InstallRun::progressChanged, progress_, &QProgressBar::setValue);
    connect(run_, &InstallRun::finished, this, &CSetwellDlg::OnInstallFinished);
    run_->Start(flow_.Series(), port, flow_.Driverless());
    raise();
    activateWindow();
}

void CSetwellDlg::ShowProgressPage() {
    // The port's name is held whole, so the label never breaks it across lines.
    installingOn_->setText(KeepWhole(flow_.ProgressLine(), flow_.ProgressPortName()));
    progress_->setValue(ProgressBarModel::kMinimum);
    Render();
}

void CSetwellDlg::OnInstallFinished(bool success) {
    // Render first, so the buttons show the finished state behind the message box.
    Render();
    if (!success) {
        QMessageBox box(QMessageBox::Critical, SetwellTexts::FailedCaption(),
                        SetwellTexts::InstallFailed(), QMessageBox::Ok, this);
        QString why = installer_.LastError();
        // When the installer was refused, the note on missing rights follows its error.
        if (installer_.Refused())
            why += u'\n' + SetwellTexts::NoInstallRights();
        box.setInformativeText(why);
        box.exec();
        // The dialog ends after the failure message; RunSetwell's connection then ends the
        // program.
        done(QDialog::Rejected);
        return;
    }
    // The bar shows the run's final position behind the success message.
    progress_->setValue(run_->Progress().Position());
    QMessageBox box(QMessageBox::Information, SetwellTexts::SucceededCaption(),
                    SetwellTexts::InstallSucceeded(), QMessageBox::Ok, this);
    // After a success the test receipt is offered.
    QAbstractButton* print =
        box.addButton(SetwellTexts::PrintTestReceiptButton(), QMessageBox::ActionRole);
    // Ok stays the default, so Enter dismisses the message without printing.
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    // The printer just made becomes the default: a copy beside an older one included.
    if (flow_.DefaultPrinter() && !installer_.SetDefaultPrinter(installer_.InstalledName()))
        QMessageBox::warning(
            this, SetwellTexts::FailedCaption(),
            SetwellTexts::DefaultPrinterFailed(installer_.InstalledName(), installer_.LastError()));
    // Compared only when addButton returned a button; the receipt follows the default printer's
    // setting and its warning.
    if (print && box.clickedButton() == print)
        OfferTestReceipt();
    // On success too the dialog ends with Rejected; RunSetwell quits on finished either way.
    done(QDialog::Rejected);
}

void CSetwellDlg::OfferTestReceipt() {
    // The queue and name are the installer's for the printer just made.
    const QString queue = installer_.InstalledQueue();
    const QString text = TestReceiptText(
        flow_.ReceiptFacts(installer_.InstalledName(), QDateTime::currentDateTime()));
    // The flow is told first, so ProgressLine gives the receipt's line for the label and the
    // waiting window.
    flow_.TestReceiptStarted(installer_.InstalledName());
    installingOn_->setText(KeepWhole(flow_.ProgressLine(), flow_.ProgressPortName()));
    // Followed in a window of its own, which says what the printer reports and offers Cancel.
    TestReceiptDlg wait(queue, flow_.ProgressLine(), this);
    const TestReceiptLook look = wait.Run(text);
    const bool printed = look.stage == TestReceiptLook::Stage::Printed;
    // Information when the receipt was printed, a warning for any other stage, each with the
    // waiting window's message.
    QMessageBox(printed ? QMessageBox::Information : QMessageBox::Warning,
                SetwellTexts::TestReceiptCaption(), look.message, QMessageBox::Ok, this)
        .exec();
}

void CSetwellDlg::RestartAsAdministrator() {
    // If the process does not start, the wizard stays as it is, with nothing recorded in the flow.
    if (!restartRun_->Start(MakeAdminRestartCommand(QCoreApplication::applicationFilePath(),
                                                    options_.installedExecutable,
                                                    QProcessEnvironment::systemEnvironment())))
        return;
    flow_.RestartStarted();
    Render();
    // The administrator's wizard takes over; this one comes back if that does not happen.
    hide();
}

void CSetwellDlg::RenderPorts() {
    const QStringList& ports = flow_.Ports();
    bool same = portList_->count() == ports.size();
    for (int i = 0; same && i < ports.size(); ++i)
        same = portList_->itemData(i).toString() == ports[i];
    // Rebuilt only on a difference, with signals blocked while it is cleared and refilled; each
    // item shows the flow's name for the port and holds its URI as data and tool tip.
    if (!same) {
        const QSignalBlocker quiet(portList_);
        portList_->clear();
        for (int i = 0; i < ports.size(); ++i) {
            portList_->addItem(flow_.PortName(i), ports[i]);
            portList_->setItemData(i, ports[i], Qt::ToolTipRole);
        }
    }
    {
        const QSignalBlocker quiet(portList_);
        // The flow's selection is set on every render; -1 leaves the list with no current item.
        portList_->setCurrentIndex(flow_.SelectedPort());
    }
    const int selected = flow_.SelectedPort();
    // The list's own tool tip is the selected URI, empty when nothing is selected.
    portList_->setToolTip(selected >= 0 ? ports[selected] : QString());
}

QWidget* CSetwellDlg::Banner() const {
    return banner_;
}

void CSetwellDlg::FixSize() {
    // Activating the layout before adjustSize gives the size the stack's largest page asks for.
    layout()->activate();
    adjustSize();
    QSize fixed = size();
    // Room for the licence page's status and the restart button: its text gives up lines to
    // them. (The port page shows its line that no port was found in place of the settings, the
    // progress view has room above and below its line.)
    const QString status = status_->text();
    // The status and restart button are shown for the measurement, with the rights message as the
    // status, then put back as they were.
    const bool hadStatus = !status_->isHidden(), hadRestart = !restart_->isHidden();
    status_->setText(SetwellTexts::NoInstallRights());
    status_->show();
    restart_->show();
    // expandedTo keeps the larger of each dimension.
    fixed = fixed.expandedTo(minimumSizeHint());
    status_->setText(status);
    status_->setVisible(hadStatus);
    restart_->setVisible(hadRestart);
    // The banner as tall as the page beside it, as wide as its proportions want.
    layout()->setGeometry(QRect(QPoint(), fixed));
    const QSize picture = banner_->sizeHint();
    const int height = banner_->height();
    // Example: a 164×314 picture in a banner 400 pixels high gives round(400 × 164 / 314) = 209
    // pixels of width; the window grows by 209 minus the banner's current width.
    const int width = qRound(double(height) * picture.width() / picture.height());
    fixed.rwidth() += width - banner_->width();
    banner_->setFixedSize(width, height);
    setFixedSize(fixed);
}

void CSetwellDlg::reject() {
    // Without Cancel enabled, Escape and the close button do nothing.
    if (flow_.CancelEnabled())
        QDialog::reject();
}

void CSetwellDlg::Render() {
    const int page = flow_.PageNumber();
    const bool installing = flow_.Installing();
    // While installing, the progress view replaces every page; a page number that is neither model
    // nor port shows the licence.
    QWidget* current = installing                      ? progressPage_
                       : page == WizardFlow::ModelPage ? modelPage_
                       : page == WizardFlow::PortPage  ? portPage_
                                                       : licencePage_;
    pages_->setCurrentWidget(current);
    title_->setText(flow_.Title());
    // From the port page the installation shows without the page frame and its title.
    title_->setVisible(flow_.FrameVisible());
    frame_->setFrameShape(flow_.FrameVisible() ? QFrame::StyledPanel : QFrame::NoFrame);

    // Licence page.
    agree_->setChecked(flow_.Agreed());
    // A licence that could not be read cannot be agreed to.
    agree_->setEnabled(flow_.LicenceError().isEmpty());
    status_->setText(flow_.Status());
    // The status line takes room only when the flow has a status.
    status_->setVisible(!status_->text().isEmpty());
    restart_->setVisible(flow_.RestartOffered());

    // Model page.
    const SeriesChoice& choice = flow_.Choice();
    radio80_->setChecked(choice.radio80);
    radio76_->setChecked(choice.radio76);
    radio58_->setChecked(choice.radio58);
    paper76_->setChecked(choice.paper76);
    paper57_->setChecked(choice.paper57);
    models80_->setVisible(flow_.ModelsShownFor() == ControlId::Series80);
    // Shown only when the flow asks for it and radio76_ is visible.
    paperGroup_->setVisible(flow_.PaperShown() && radio76_->isVisible());
    default_->setChecked(flow_.DefaultPrinter());

    // Port page.
    RenderPorts();
    const bool havePorts = !flow_.Ports().isEmpty();
    // Before the probe ends, neither the no-port line nor a disabled list's reason shows: only a
    // finished, empty probe counts as no ports.
    const bool noPorts = flow_.PortsKnown() && !havePorts;
    noPorts_->setVisible(noPorts);
    // No port, nothing to set: the line saying so takes the settings' place.
    comGroup_->setVisible(!noPorts);
    portList_->setEnabled(havePorts);
    // The network button waits for the probe and is locked during installation.
    network_->setEnabled(flow_.PortsKnown() && !installing);
    driverless_->setChecked(flow_.Driverless());
    driverless_->setEnabled(!installing);
    const ComSelection& com = flow_.Com();
    const std::pair<QComboBox*, int> lists[] = {{baud_, com.baud},
                                                {parity_, com.parity},
                                                {dataBits_, com.dataBits},
                                                {stopBits_, com.stop},
                                                {flowControl_, com.flow}};
    for (const auto& [list, index] : lists) {
        // Blocked because each change would run ReadSerialLists: setting baud first would copy the
        // other lists' old indexes into the flow before they were set.
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(index);
        list->setEnabled(flow_.SerialListsEnabled());
    }

    back_->setEnabled(flow_.BackEnabled());
    next_->setEnabled(flow_.NextEnabled());
    cancel_->setEnabled(flow_.CancelEnabled());
    // The caption follows the page, e.g. Install on the port page.
    next_->setText(flow_.NextCaption());
}
