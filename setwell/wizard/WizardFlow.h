#pragma once
// The wizard's pages without any widget: which page is shown, what Back, Next and Cancel do
// and allow, and what happens when the model page is left (count the earlier installations,
// ask about them, install at once on the maker's USB printer, or show the port page).
//
// The window renders this state and carries out the steps a decision names (show the prompt,
// start the installation). One thread: the window's.

#include "ComSettings.h"
#include "PortList.h"
#include "PrinterSeries.h"
#include "TestReceipt.h"

#include <QString>
#include <QStringList>

class PrinterInstaller;

class WizardFlow {
public:
    // PageNumber: 0 before start-up.
    enum Page { NoPage = 0, LicencePage = 1, ModelPage = 2, PortPage = 3 };

    // What the window must do after a step besides showing the new state.
    enum class Step {
        None,            // nothing (also: a step that was not allowed)
        ReadLicence,     // read the licence file again and hand it over with setLicence
        AskAboutEarlier, // show the prompt for `count` earlier installations of seriesName()
        Install,         // start the installation on `port`
    };
    struct Decision {
        Step step = Step::None;
        int count = 0;
        QString port;
    };

    // installer counts the earlier installations and finds the USB printer's port; it must
    // outlive the flow.
    explicit WizardFlow(PrinterInstaller& installer);

    // Start-up: the licence page, PageNumber 1.
    void Start();

    // The licence text, or why it cannot be shown (then Next stays disabled).
    void SetLicence(const QString& text, const QString& error);
    const QString& LicenceText() const { return licenceText_; }
    const QString& LicenceError() const { return licenceError_; }
    // Why the wizard cannot install at all (no rights, no print system); empty when it can.
    void SetBlocker(const QString& reason) { blocker_ = reason; }
    const QString& Blocker() const { return blocker_; }
    // The start-up look at the print system (PortProbe): Next waits for it.
    void PortProbeStarted();
    // Its answer: the port page's list, and what blocks Installing (no rights to install
    // printers, a driver store that cannot be written, or no print system to install them in).
    void PortProbeFinished(const PortListResult& ports, bool refused);
    bool PortsKnown() const { return portsKnown_; }
    // The network printers the print system found later: they join the list, the selection
    // stays where it was.
    void NetworkPrintersFound(const QStringList& uris);
    // Installing is blocked for want of rights: the licence page offers the restart with them.
    bool RestartOffered() const { return blockedByRights_; }
    // The restart with rights: under way (the window waits hidden), or it did not happen.
    void RestartStarted();
    void RestartFailed(const QString& reason);
    bool Restarting() const { return restarting_; }
    // The licence page's status line: why the licence cannot be shown, how the restart went,
    // or what blocks installing; empty when all is well.
    QString Status() const;

    // "I agree"
    void SetAgreed(bool agreed) { agreed_ = agreed; }
    bool Agreed() const { return agreed_; }

    // The model page: series radios, paper radios (ControlIds.h), "Default".
    const SeriesChoice& Choice() const { return choice_; }
    void ClickSeries(int radioId);
    void ClickPaper(int radioId);
    // The radio whose model names are shown (0: none yet).
    int ModelsShownFor() const { return modelsShownFor_; }
    bool PaperShown() const { return paperShown_; }
    void SetDefaultPrinter(bool on) { defaultPrinter_ = on; }
    // The port page's choice: no driver, through the printer application.
    void SetDriverless(bool on) { driverless_ = on; }
    bool Driverless() const { return driverless_; }
    bool DefaultPrinter() const { return defaultPrinter_; }
    PrinterSeries Series() const { return SelectSeries(choice_); }
    // Set when the model page is left.
    const QString& SeriesName() const { return seriesName_; }
    int EarlierCount() const { return earlierCount_; }

    // The port page. Ports are device URIs; the list shows their names (PortName).
    void SetPorts(const QStringList& ports, int selected);
    const QStringList& Ports() const { return ports_; }
    QString PortName(int index) const;
    int SelectedPort() const { return selectedPort_; }
    // A selection made by the user: the serial lists follow it. A serial port's own settings
    // (the speed CUPS lists for it) show in the lists, as they are what gets installed.
    void SelectPort(int index);
    // A network printer typed in (and answering): it joins the list, chosen.
    void AddNetworkPrinter(const QString& uri);
    bool SerialListsEnabled() const { return serialListsEnabled_; }
    ComSelection& Com() { return com_; }
    const ComSelection& Com() const { return com_; }

    // Buttons.
    Decision Next();
    Decision Back();
    // The prompt's answer (PromptResult): 1 Install goes on, anything else stays on page 2.
    Decision PromptAnswered(int promptResult);

    // The test receipt is printing: the progress line says so.
    void TestReceiptStarted(const QString& installedName);
    // What the test receipt of the printer just installed says.
    TestReceiptFacts ReceiptFacts(const QString& installedName, const QDateTime& when) const;

    // What the window shows.
    int PageNumber() const { return page_; }
    bool Installing() const { return installing_; }
    // The progress line: the printer and the port it is installed on, by name.
    const QString& ProgressLine() const { return progressLine_; }
    // The part of it a line break must not split: the port's name ("... (/dev/ttyUSB0)").
    const QString& ProgressPortName() const { return progressPortName_; }
    bool FrameVisible() const { return frameVisible_; }
    QString Title() const;
    bool BackEnabled() const;
    bool NextEnabled() const;
    bool CancelEnabled() const { return !installing_ && !restarting_; }
    QString NextCaption() const;

private:
    void EnterModelPage();
    Decision AfterEarlierInstallations();
    Decision InstallClicked();
    Decision Install(const QString& port);
    // The port's own settings into the serial lists.
    void TakeSettingsOf(int index);

    PrinterInstaller& installer_;
    int page_ = NoPage;
    bool installing_ = false;
    bool frameVisible_ = true;
    QString licenceText_, licenceError_, blocker_;
    bool portsKnown_ = false;
    bool blockedByRights_ = false;
    bool restarting_ = false;
    QString restartNote_;
    bool agreed_ = false;
    SeriesChoice choice_;
    int modelsShownFor_ = 0;
    bool paperShown_ = false;
    bool defaultPrinter_ = true;
    bool driverless_ = false;
    QString seriesName_;
    int earlierCount_ = 0;
    QStringList ports_;
    int selectedPort_ = -1;
    bool serialListsEnabled_ = false;
    ComSelection com_;
    QString progressLine_;
    QString progressPortName_;
    QString installPort_;
};
