#pragma once
// The wizard window: the banner at the left, the page frame with its title at the right, the
// USB hint under it, and Last<<, Next>> (Install on the port page) and Cancel at the bottom
// right, in one fixed size. A thin layer over WizardFlow: it renders the flow's state and carries
// out its decisions (the prompt, the network printer's window, the installation, the result
// messages, the test receipt, the restart with rights).

#include "PortProbe.h"
#include "PrinterInstaller.h"
#include "WizardFlow.h"

#include <QDialog>
#include <memory>

class AdminRestartProcess;
class DriverInfoDlg;
class InstallRun;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class SvgPicture;

struct SetwellOptions {
    QString programDir;          // where the licence files are looked for (beside the program)
    QString installedExecutable; // where the polkit action expects the program
    bool chinese = false;        // the language chosen at start
};

class CSetwellDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSetwellDlg(const SetwellOptions& options, QWidget* parent = nullptr);
    // Waits for the start-up look at the print system and for an installation worker: both
    // are bounded.
    ~CSetwellDlg() override;

    const WizardFlow& Flow() const { return flow_; }
    // The start-up look at the rights, the print system and the ports has ended.
    bool Ready() const { return flow_.PortsKnown(); }
    DriverInfoDlg* Prompt() const { return prompt_; }

    // The controls, for the window's own tests.
    QPushButton* BackButton() const { return back_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* CancelButton() const { return cancel_; }
    QCheckBox* AgreeBox() const { return agree_; }
    QCheckBox* DefaultBox() const { return default_; }
    QCheckBox* DriverlessBox() const { return driverless_; }
    QRadioButton* Series80() const { return radio80_; }
    QLabel* Models80Label() const { return models80_; }
    QComboBox* PortList() const { return portList_; }
    QPushButton* NetworkButton() const { return network_; }
    QComboBox* BaudList() const { return baud_; }
    QComboBox* FlowList() const { return flowControl_; }
    QPlainTextEdit* LicenceView() const { return licence_; }
    QLabel* StatusLabel() const { return status_; }
    QPushButton* RestartButton() const { return restart_; }
    QLabel* TitleLabel() const { return title_; }
    QProgressBar* ProgressBar() const { return progress_; }
    QLabel* ProgressLabel() const { return installingOn_; }
    QWidget* Banner() const;
    QFrame* PageFrame() const { return frame_; }
    QStackedWidget* Pages() const { return pages_; }

public slots:
    // Escape and the window's close button: Cancel, except while installing.
    void reject() override;

private:
    void BuildWindow();
    void ApplyTexts();
    void ShowLicencePage();
    void SetSerialDefaults();
    void FillPortList();
    void OnPortsFilled(const PortListResult& ports, bool refused);
    void ChooseNetworkPrinter();
    void OnNext();
    void OnBack();
    void CarryOut(const WizardFlow::Decision& decision);
    void StartInstall(const QString& port);
    void ShowProgressPage();
    void OnInstallFinished(bool success);
    void OfferTestReceipt();
    void RestartAsAdministrator();
    void ReadSerialLists();
    void Render();
    // The list shows the flow's ports by name, each URI in its tool tip.
    void RenderPorts();
    // The wizard keeps one size: that of its fullest page, with the banner whole beside it.
    void FixSize();

    SetwellOptions options_;
    PrinterInstaller installer_;
    PrinterInstaller remover_;
    WizardFlow flow_;
    PortProbe probe_;
    InstallRun* run_ = nullptr;
    AdminRestartProcess* restartRun_;

    SvgPicture* banner_;
    QFrame* frame_;
    QLabel* title_;
    QStackedWidget* pages_;
    QWidget* licencePage_;
    QWidget* modelPage_;
    QWidget* portPage_;
    QWidget* progressPage_;
    QPlainTextEdit* licence_;
    QCheckBox* agree_;
    QLabel* status_;
    QPushButton* restart_;
    QGroupBox* modelGroup_;
    QRadioButton* radio80_;
    QRadioButton* radio76_;
    QRadioButton* radio58_;
    QLabel* models80_;
    QLabel* models76_;
    QLabel* models58_;
    QGroupBox* paperGroup_;
    QRadioButton* paper76_;
    QRadioButton* paper57_;
    QCheckBox* default_;
    QCheckBox* driverless_;
    QLabel* portLabel_;
    QComboBox* portList_;
    QPushButton* network_;
    QLabel* noPorts_;
    QGroupBox* comGroup_;
    QLabel* baudLabel_;
    QLabel* parityLabel_;
    QLabel* dataBitsLabel_;
    QLabel* stopBitsLabel_;
    QLabel* flowLabel_;
    QComboBox* baud_;
    QComboBox* parity_;
    QComboBox* dataBits_;
    QComboBox* stopBits_;
    QComboBox* flowControl_;
    QLabel* installingOn_;
    QProgressBar* progress_;
    QLabel* usbHint_;
    QPushButton* back_;
    QPushButton* next_;
    QPushButton* cancel_;
    DriverInfoDlg* prompt_;
};
