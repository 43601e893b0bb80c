#pragma once
// Portwise's window: the receive pane and the page area on top, the receive and save groups,
// the port and serial settings, the address and send options, the send pane, the send-file
// group, and the pin, status line and counters at the bottom. It is a view of ConsoleCore: user
// actions go to the core, and the core's controls are shown here. Received data is shown at
// most once per frame.
//
// Every control carries its number (ControlIds.h) in its object name, so tests and tools find it.

#include "ConsoleCore.h"
#include "FocusKeeper.h"
#include "QtConsoleTimers.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class CDialog_ComCirculateSend;
class CDialog_NetCirculateSend;
class CDialog_OtherCommand;
class CPushPinButton;
class DeviceWatcher;
class ElidedLabel;
class IpAddressEdit;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSocketNotifier;
class QTabWidget;
class ReceivePaneView;

class CPortwiseDlg : public QDialog {
    Q_OBJECT
public:
    // prompts: where message boxes and choosers go (tests record them); null: Qt's own.
    explicit CPortwiseDlg(ConsolePrompts* prompts = nullptr, QWidget* parent = nullptr);
    ~CPortwiseDlg() override;

    ConsoleCore& Core() { return *core_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override; // Esc never closes the window
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void LayOut();
    // The parts LayOut puts together, top to bottom.
    QLayout* ReceiveGroupsLayout();
    QLayout* SettingsLayout(); // the next four side by side
    QLayout* SerialLayout();
    QLayout* OpenColumnLayout();
    QLayout* AddressAndOptionsLayout();
    QLayout* IntervalAndButtonsLayout();
    QLayout* SendLayout(); // and the send-file group's own layout
    QLayout* StatusLineLayout();
    void ConnectControls();
    void SetTabOrder();
    void StartDeviceWatch();

    void OnCoreChanged(unsigned changes);
    void Render();      // every control from the core
    void RenderFrame(); // the pane and the counters, at most once per frame
    void ApplyTopmost(bool on);
    void PlaceAsBefore(); // size and position from the settings file, where a screen shows it

    std::unique_ptr<ConsolePrompts> ownPrompts_;
    ConsolePrompts* prompts_;
    QtConsoleTimers timers_;
    std::unique_ptr<ConsoleCore> core_;
    QTimer frame_;
    QTimer deviceQuiet_;
    std::unique_ptr<DeviceWatcher> watcher_;
    QSocketNotifier* deviceNotifier_ = nullptr;
    uint64_t paneVersion_ = ~uint64_t{0};
    bool closing_ = false;
    FocusKeeper focus_{this};

    // Controls, by their number.
    ReceivePaneView* pane_ = nullptr;
    QCheckBox* hexShow_ = nullptr;
    QCheckBox* time_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* clearReceive_ = nullptr;
    QGroupBox* showGroup_ = nullptr;
    ElidedLabel* savePath_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* save_ = nullptr;
    QCheckBox* capture_ = nullptr;
    QGroupBox* saveGroup_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    CDialog_ComCirculateSend* comPage_ = nullptr;
    CDialog_NetCirculateSend* netPage_ = nullptr;
    CDialog_OtherCommand* commandPage_ = nullptr;
    QComboBox* port_ = nullptr;
    QComboBox* baud_ = nullptr;
    QComboBox* parity_ = nullptr;
    QComboBox* dataBits_ = nullptr;
    QComboBox* stopBits_ = nullptr;
    QComboBox* flow_ = nullptr;
    QCheckBox* dtr_ = nullptr;
    QCheckBox* rts_ = nullptr;
    QPushButton* open_ = nullptr;
    QLabel* lamp_ = nullptr;
    QCheckBox* reconnect_ = nullptr;
    IpAddressEdit* address_ = nullptr;
    QComboBox* multiple_ = nullptr;
    QComboBox* netPort_ = nullptr;
    QCheckBox* hexSend_ = nullptr;
    QCheckBox* sendNewLine_ = nullptr;
    QCheckBox* chineseMode_ = nullptr;
    QCheckBox* autoSend_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QPushButton* more_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* printTest_ = nullptr;
    QPlainTextEdit* sendPane_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* clearSend_ = nullptr;
    ElidedLabel* sendFilePath_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* sendFile_ = nullptr;
    QGroupBox* sendFileGroup_ = nullptr;
    ElidedLabel* status_ = nullptr;
    QLabel* rx_ = nullptr;
    QLabel* tx_ = nullptr;
    QPushButton* reCount_ = nullptr;
    CPushPinButton* pin_ = nullptr;
};
