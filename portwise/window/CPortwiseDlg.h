#pragma once
// Portwise's window: the receive pane and the page area on top, the receive and save groups,
// the port and serial settings, the address and send options, the send pane, the send-file
// group, and the pin, status line and counters at the bottom. It is a view of ConsoleCore: user
// actions go to the core, and the core's controls are shown here. Received data is shown at
// most once per frame.
//
// Every control carries its number as object name ("ctl1035") so tests and tools find it.

#include "ConsoleCore.h"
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
    void createControls();
    void layOut();
    void connectControls();
    void setTabOrder();
    void startDeviceWatch();

    void onCoreChanged(unsigned changes);
    void render();      // every control from the core
    void renderFrame(); // the pane and the counters, at most once per frame
    void applyTopmost(bool on);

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

    // Controls, by their number.
    ReceivePaneView* pane_ = nullptr;     // 1009
    QCheckBox* hexShow_ = nullptr;        // 1006
    QPushButton* pause_ = nullptr;        // 1008
    QPushButton* clearReceive_ = nullptr; // 1007
    QGroupBox* showGroup_ = nullptr;
    ElidedLabel* savePath_ = nullptr; // 1027
    QPushButton* modify_ = nullptr;   // 1028
    QPushButton* save_ = nullptr;     // 1026
    QGroupBox* saveGroup_ = nullptr;
    QTabWidget* tabs_ = nullptr; // 1073
    CDialog_ComCirculateSend* comPage_ = nullptr;
    CDialog_NetCirculateSend* netPage_ = nullptr;
    CDialog_OtherCommand* commandPage_ = nullptr;
    QComboBox* port_ = nullptr;           // 1000
    QComboBox* baud_ = nullptr;           // 1001
    QComboBox* parity_ = nullptr;         // 1020
    QComboBox* dataBits_ = nullptr;       // 1021
    QComboBox* stopBits_ = nullptr;       // 1022
    QComboBox* flow_ = nullptr;           // 1023
    QCheckBox* dtr_ = nullptr;            // 1106
    QCheckBox* rts_ = nullptr;            // 1107
    QPushButton* open_ = nullptr;         // 1035
    QLabel* lamp_ = nullptr;              // 1005
    IpAddressEdit* address_ = nullptr;    // 1079
    QComboBox* multiple_ = nullptr;       // 1003
    QComboBox* netPort_ = nullptr;        // 1015
    QCheckBox* hexSend_ = nullptr;        // 1013
    QCheckBox* sendNewLine_ = nullptr;    // 1105
    QCheckBox* chineseMode_ = nullptr;    // 1097
    QCheckBox* autoSend_ = nullptr;       // 1014
    QLineEdit* interval_ = nullptr;       // 1011
    QPushButton* more_ = nullptr;         // 1066
    QPushButton* help_ = nullptr;         // 1095
    QPushButton* printTest_ = nullptr;    // 1016
    QPlainTextEdit* sendPane_ = nullptr;  // 1012
    QPushButton* send_ = nullptr;         // 1010
    QPushButton* clearSend_ = nullptr;    // 1018
    ElidedLabel* sendFilePath_ = nullptr; // 1031
    QPushButton* browse_ = nullptr;       // 1030
    QPushButton* sendFile_ = nullptr;     // 1032
    QGroupBox* sendFileGroup_ = nullptr;
    ElidedLabel* status_ = nullptr;  // 1004
    QLabel* rx_ = nullptr;           // 1040
    QLabel* tx_ = nullptr;           // 1049
    QPushButton* reCount_ = nullptr; // 1041
    CPushPinButton* pin_ = nullptr;  // 1059
};
