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
    void start();

    // The licence text, or why it cannot be shown (then Next stays disabled).
    void setLicence(const QString& text, const QString& error);
    const QString& licenceText() const { return licenceText_; }
    const QString& licenceError() const { return licenceError_; }
    // Why the wizard cannot install at all (no rights, no print system); empty when it can.
    void setBlocker(const QString& reason) { blocker_ = reason; }
    const QString& blocker() const { return blocker_; }
    // The start-up look at the print system (PortProbe): Next waits for it.
    void portProbeStarted();
    // Its answer: the port page's list, and what blocks installing (no rights to install
    // printers, or no print system to install them in).
    void portProbeFinished(const PortListResult& ports, bool refused);
    bool portsKnown() const { return portsKnown_; }
    // Installing is blocked for want of rights: the licence page offers the restart with them.
    bool restartOffered() const { return blockedByRights_; }

    // "I agree"
    void setAgreed(bool agreed) { agreed_ = agreed; }
    bool agreed() const { return agreed_; }

    // The model page: series radios, paper radios (ControlIds.h), "Default".
    const SeriesChoice& choice() const { return choice_; }
    void clickSeries(int radioId);
    void clickPaper(int radioId);
    // The radio whose model names are shown (0: none yet).
    int modelsShownFor() const { return modelsShownFor_; }
    bool paperShown() const { return paperShown_; }
    void setDefaultPrinter(bool on) { defaultPrinter_ = on; }
    bool defaultPrinter() const { return defaultPrinter_; }
    PrinterSeries series() const { return SelectSeries(choice_); }
    // Set when the model page is left.
    const QString& seriesName() const { return seriesName_; }
    int earlierCount() const { return earlierCount_; }

    // The port page.
    void setPorts(const QStringList& ports, int selected);
    const QStringList& ports() const { return ports_; }
    int selectedPort() const { return selectedPort_; }
    // A selection made by the user: the serial lists follow it.
    void selectPort(int index);
    bool serialListsEnabled() const { return serialListsEnabled_; }
    ComSelection& com() { return com_; }
    const ComSelection& com() const { return com_; }

    // Buttons.
    Decision next();
    Decision back();
    // The prompt's answer (PromptResult): 1 Install goes on, anything else stays on page 2.
    Decision promptAnswered(int promptResult);

    // What the window shows.
    int pageNumber() const { return page_; }
    bool installing() const { return installing_; }
    bool frameVisible() const { return frameVisible_; }
    QString title() const;
    bool backEnabled() const;
    bool nextEnabled() const;
    bool cancelEnabled() const { return !installing_; }
    QString nextCaption() const;

private:
    void enterModelPage();
    Decision afterEarlierInstallations();
    Decision installClicked();
    Decision install(const QString& port);

    PrinterInstaller& installer_;
    int page_ = NoPage;
    bool installing_ = false;
    bool frameVisible_ = true;
    QString licenceText_, licenceError_, blocker_;
    bool portsKnown_ = false;
    bool blockedByRights_ = false;
    bool agreed_ = false;
    SeriesChoice choice_;
    int modelsShownFor_ = 0;
    bool paperShown_ = false;
    bool defaultPrinter_ = true;
    QString seriesName_;
    int earlierCount_ = 0;
    QStringList ports_;
    int selectedPort_ = -1;
    bool serialListsEnabled_ = false;
    ComSelection com_;
};
