#include "WizardFlow.h"

#include "ControlIds.h"
#include "PortList.h"
#include "PortNames.h"
#include "PrinterInstaller.h"
#include "SetwellTexts.h"
#include "UsbPrinterScan.h"

#include <algorithm>

WizardFlow::WizardFlow(PrinterInstaller& installer) : installer_(installer) {}

void WizardFlow::Start() {
    page_ = LicencePage;
}

void WizardFlow::SetLicence(const QString& text, const QString& error) {
    licenceText_ = text;
    licenceError_ = error;
}

void WizardFlow::PortProbeStarted() {
    portsKnown_ = false;
    blockedByRights_ = false;
    blocker_ = SetwellTexts::CheckingPrintSystem();
}

void WizardFlow::PortProbeFinished(const PortListResult& ports, bool refused) {
    portsKnown_ = true;
    SetPorts(ports.ports, ports.selected);
    // Without the rights nothing may start, so nothing can be left half-installed. A store that
    // even an administrator cannot write is named as it is: restarting would not help.
    const DriverStoreAccess store = installer_.InstallAccess();
    blockedByRights_ = refused || (!store.writable && store.needsRights);
    if (blockedByRights_)
        blocker_ = SetwellTexts::NoInstallRights();
    else if (!store.writable)
        blocker_ = store.reason;
    else if (!ports.error.isEmpty())
        blocker_ = SetwellTexts::PrintSystemUnavailable(ports.error);
    else
        blocker_.clear();
}

void WizardFlow::RestartStarted() {
    restarting_ = true;
    restartNote_ = SetwellTexts::WaitingForAdministrator();
}

void WizardFlow::RestartFailed(const QString& reason) {
    restarting_ = false;
    restartNote_ = SetwellTexts::RestartFailed(reason);
}

QString WizardFlow::Status() const {
    if (!licenceError_.isEmpty())
        return licenceError_;
    return restartNote_.isEmpty() ? blocker_ : restartNote_;
}

void WizardFlow::NetworkPrintersFound(const QStringList& uris) {
    const QString selected = selectedPort_ >= 0 ? ports_[selectedPort_] : QString();
    ports_ = SortedPorts(uris, ports_);
    selectedPort_ = selected.isEmpty() ? PreselectedPort(ports_) : ports_.indexOf(selected);
    if (selected.isEmpty())
        TakeSettingsOf(selectedPort_);
}

void WizardFlow::ClickSeries(int radioId) {
    choice_.radio80 = radioId == ControlId::Series80;
    choice_.radio76 = radioId == ControlId::Series76;
    choice_.radio58 = radioId == ControlId::Series58;
    modelsShownFor_ = radioId;
    // Only the 76 mm dot-matrix series comes in two paper widths.
    paperShown_ = radioId == ControlId::Series76;
}

void WizardFlow::ClickPaper(int radioId) {
    choice_.paper76 = radioId == ControlId::Paper76;
    choice_.paper57 = radioId == ControlId::Paper57;
}

void WizardFlow::SetPorts(const QStringList& ports, int selected) {
    ports_ = ports;
    selectedPort_ = selected >= 0 && selected < ports_.size() ? selected : -1;
    // Disabled whatever was preselected, until the user chooses; they show what is installed.
    serialListsEnabled_ = false;
    TakeSettingsOf(selectedPort_);
}

QString WizardFlow::PortName(int index) const {
    return index >= 0 && index < ports_.size() ? PortDisplayName(ports_[index]) : QString();
}

void WizardFlow::SelectPort(int index) {
    selectedPort_ = index >= 0 && index < ports_.size() ? index : -1;
    serialListsEnabled_ = selectedPort_ >= 0 && SerialSettingsApply(ports_[selectedPort_]);
    TakeSettingsOf(selectedPort_);
}

void WizardFlow::TakeSettingsOf(int index) {
    if (index < 0 || KindOfPort(ports_[index]) != PortKind::Serial)
        return;
    const ComSettings shown = SettingsFromSelection(com_).value_or(ComSettings{});
    ComSettings settings = SettingsFromUri(ports_[index], shown);
    // The speed CUPS lists for a port (its only option there) is the most the port can do, not
    // what the printer is set to: the shown speed (the series' factory setting to begin with)
    // stays, unless the port cannot go that fast. A URI with the whole set is taken as it is.
    if (!ports_[index].contains(QLatin1String("bits=")))
        settings.baud = std::min(shown.baud, settings.baud);
    if (const auto selection = SelectionOf(settings))
        com_ = *selection;
}

void WizardFlow::AddNetworkPrinter(const QString& uri) {
    // A printer listed already (found by CUPS, or typed before) is chosen, not listed twice.
    const QString name = PortDisplayName(uri);
    for (int i = 0; i < ports_.size(); ++i) {
        if (KindOfPort(ports_[i]) == PortKind::Network && PortDisplayName(ports_[i]) == name) {
            SelectPort(i);
            return;
        }
    }
    ports_ = SortedPorts({uri}, ports_);
    SelectPort(ports_.indexOf(uri));
}

void WizardFlow::EnterModelPage() {
    // Every time the page is entered: the 80 mm series, 76 mm paper, and "Default" ticked again.
    choice_ = SeriesChoice{true, false, false, true, false};
    // The models of the series that is ticked show with it.
    modelsShownFor_ = ControlId::Series80;
    paperShown_ = false;
    defaultPrinter_ = true;
}

WizardFlow::Decision WizardFlow::Next() {
    if (!NextEnabled())
        return {};
    switch (page_) {
    case LicencePage:
        EnterModelPage();
        page_ = ModelPage;
        return {};
    case ModelPage: {
        seriesName_ = Series().seriesName;
        earlierCount_ = installer_.CountInstalledDrivers(seriesName_);
        if (earlierCount_ >= 1)
            return {Step::AskAboutEarlier, earlierCount_, {}};
        return AfterEarlierInstallations();
    }
    case PortPage:
        return InstallClicked();
    default:
        return {};
    }
}

WizardFlow::Decision WizardFlow::Back() {
    if (!BackEnabled())
        return {};
    if (page_ == ModelPage) {
        page_ = LicencePage;
        return {Step::ReadLicence, 0, {}};
    }
    EnterModelPage();
    page_ = ModelPage;
    return {};
}

WizardFlow::Decision WizardFlow::PromptAnswered(int promptResult) {
    if (page_ != ModelPage || installing_ || promptResult != 1)
        return {};
    return AfterEarlierInstallations();
}

WizardFlow::Decision WizardFlow::AfterEarlierInstallations() {
    // The maker's USB printer, when present and reachable, is installed at once; the model
    // page's frame stays around the progress bar.
    if (FindUsbPrinter()) {
        const QString usb = GetUsbPortName(installer_.System());
        if (!usb.isEmpty())
            return Install(usb);
    }
    page_ = PortPage;
    return {};
}

WizardFlow::Decision WizardFlow::InstallClicked() {
    frameVisible_ = false;
    const QString text = selectedPort_ >= 0 ? ports_[selectedPort_] : QString();
    QString port = text;
    switch (KindOfPort(text)) {
    case PortKind::Usb:
        // The printer there now, whatever USB item was chosen.
        if (FindUsbPrinter()) {
            const QString usb = GetUsbPortName(installer_.System());
            if (!usb.isEmpty())
                port = usb;
        }
        break;
    case PortKind::Serial:
        if (const auto settings = SettingsFromSelection(com_))
            port = WriteComSettings(text, *settings);
        break;
    default:
        break;
    }
    return Install(port);
}

WizardFlow::Decision WizardFlow::Install(const QString& port) {
    installing_ = true;
    installPort_ = port;
    progressPortName_ = PortDisplayName(port);
    progressLine_ = SetwellTexts::InstallingOn(Series().installedName, progressPortName_);
    return {Step::Install, 0, port};
}

void WizardFlow::TestReceiptStarted(const QString& installedName) {
    progressLine_ = SetwellTexts::PrintingTestReceipt(installedName);
    progressPortName_.clear();
}

TestReceiptFacts WizardFlow::ReceiptFacts(const QString& installedName,
                                          const QDateTime& when) const {
    const PrinterSeries row = Series();
    const QString models = row.seriesRadio == ControlId::Series80   ? SetwellTexts::Models80()
                           : row.seriesRadio == ControlId::Series76 ? SetwellTexts::Models76()
                                                                    : SetwellTexts::Models58();
    return {installedName, row.installedName, models, PortDisplayName(installPort_), when};
}

QString WizardFlow::Title() const {
    switch (page_) {
    case LicencePage:
        return SetwellTexts::LicencePageTitle();
    case ModelPage:
        return SetwellTexts::ModelPageTitle();
    case PortPage:
        return SetwellTexts::PortPageTitle();
    default:
        return {};
    }
}

bool WizardFlow::BackEnabled() const {
    return !installing_ && (page_ == ModelPage || page_ == PortPage);
}

bool WizardFlow::NextEnabled() const {
    if (installing_)
        return false;
    switch (page_) {
    case LicencePage:
        return agreed_ && licenceError_.isEmpty() && blocker_.isEmpty();
    case ModelPage:
        return true;
    case PortPage:
        // Nothing to install on: the page says so instead of failing the installation.
        return selectedPort_ >= 0;
    default:
        return false;
    }
}

QString WizardFlow::NextCaption() const {
    return page_ == PortPage ? SetwellTexts::InstallButton() : SetwellTexts::NextButton();
}
