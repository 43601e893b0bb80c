// CPortwiseDlg's layout: the window from top to bottom, each part by its own function.
#include "CPortwiseDlg.h"

#include "CPushPinButton.h"
#include "ElidedLabel.h"
#include "IpAddressEdit.h"
#include "PortwiseTexts.h"
#include "ReceivePaneView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// What the window grows by: the receive pane and the page area share the width, the receive
// pane and the send pane the height.
constexpr int kPaneWidthShare = 3;
constexpr int kPagesWidthShare = 2;
constexpr int kPaneHeightShare = 4;
constexpr int kSendPaneHeightShare = 1;

QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

void CPortwiseDlg::LayOut() {
    // Receive pane at the left, the page area at the right.
    auto* top = new QHBoxLayout;
    top->addWidget(pane_, kPaneWidthShare);
    top->addWidget(tabs_, kPagesWidthShare);
    tabs_->setMinimumWidth(tabs_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 34);

    QLayout* groups = ReceiveGroupsLayout();
    QLayout* settings = SettingsLayout();
    QLayout* sendRow = SendLayout();
    QLayout* bottom = StatusLineLayout();

    auto* all = new QVBoxLayout(this);
    all->addLayout(top, kPaneHeightShare);
    all->addLayout(groups);
    all->addLayout(settings);
    all->addLayout(sendRow, kSendPaneHeightShare);
    all->addWidget(sendFileGroup_);
    all->addLayout(bottom);
}

QLayout* CPortwiseDlg::ReceiveGroupsLayout() {
    // The receive and save groups.
    // Two rows each, so that the save folder has a row of its own and is read whole even in
    // the smallest window.
    auto* show = new QGridLayout(showGroup_);
    show->addWidget(hexShow_, 0, 0);
    show->addWidget(time_, 0, 1);
    show->addWidget(pause_, 1, 0);
    show->addWidget(clearReceive_, 1, 1);
    auto* savePathLabel = Label(PortwiseTexts::PathLabel(), modify_, saveGroup_);
    auto* save = new QVBoxLayout(saveGroup_);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(savePathLabel);
    pathRow->addWidget(savePath_, 1);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(capture_);
    saveRow->addStretch(1);
    saveRow->addWidget(modify_);
    saveRow->addWidget(save_);
    save->addLayout(pathRow);
    save->addLayout(saveRow);
    auto* groups = new QHBoxLayout;
    groups->addWidget(showGroup_, 0);
    groups->addWidget(saveGroup_, 1);
    return groups;
}

QLayout* CPortwiseDlg::SettingsLayout() {
    // Every combo at its natural width: what the window grows by goes to the panes.
    QLayout* serial = SerialLayout();
    QLayout* openColumn = OpenColumnLayout();
    QLayout* middle = AddressAndOptionsLayout();
    QLayout* right = IntervalAndButtonsLayout();
    auto* settings = new QHBoxLayout;
    settings->addLayout(serial);
    settings->addSpacing(8);
    settings->addLayout(openColumn);
    settings->addSpacing(8);
    settings->addLayout(middle);
    settings->addSpacing(8);
    settings->addLayout(right);
    settings->addStretch(1);
    return settings;
}

QLayout* CPortwiseDlg::SerialLayout() {
    // Port and serial settings, with the open button and its lamp beside them.
    auto* serial = new QGridLayout;
    const std::pair<QString, QComboBox*> rows[] = {
        {PortwiseTexts::PortLabel(), port_},        {PortwiseTexts::BaudRateLabel(), baud_},
        {PortwiseTexts::CheckLabel(), parity_},     {PortwiseTexts::DataBitLabel(), dataBits_},
        {PortwiseTexts::StopBitLabel(), stopBits_}, {PortwiseTexts::FlowControlLabel(), flow_},
    };
    int r = 0;
    for (const auto& [text, c] : rows) {
        serial->addWidget(Label(text, c, this), r, 0);
        serial->addWidget(c, r, 1);
        ++r;
    }
    auto* lines = new QHBoxLayout;
    lines->addWidget(dtr_);
    lines->addWidget(rts_);
    lines->addStretch(1);
    serial->addLayout(lines, r, 1);
    return serial;
}

QLayout* CPortwiseDlg::OpenColumnLayout() {
    // The open button with its lamp, and Reconnect under them.
    auto* openColumn = new QVBoxLayout;
    auto* openRow = new QHBoxLayout;
    openRow->addWidget(lamp_, 0, Qt::AlignVCenter);
    openRow->addWidget(open_);
    openColumn->addLayout(openRow);
    openColumn->addWidget(reconnect_);
    openColumn->addStretch(1);
    return openColumn;
}

QLayout* CPortwiseDlg::AddressAndOptionsLayout() {
    // Address, Multiple, network port and the send options.
    auto* middle = new QGridLayout;
    middle->addWidget(Label(PortwiseTexts::IpAddressLabel(), address_, this), 0, 0);
    middle->addWidget(address_, 0, 1);
    middle->addWidget(Label(PortwiseTexts::MultipleLabel(), multiple_, this), 1, 0);
    middle->addWidget(multiple_, 1, 1);
    middle->addWidget(Label(PortwiseTexts::PortNumLabel(), netPort_, this), 2, 0);
    middle->addWidget(netPort_, 2, 1);
    auto* options = new QGridLayout;
    options->addWidget(hexSend_, 0, 0);
    options->addWidget(sendNewLine_, 0, 1);
    options->addWidget(chineseMode_, 1, 0);
    options->addWidget(autoSend_, 1, 1);
    middle->addLayout(options, 3, 0, 1, 2);
    middle->setRowStretch(4, 1);
    return middle;
}

QLayout* CPortwiseDlg::IntervalAndButtonsLayout() {
    // Interval, Hidden/More, Help and Print Test.
    auto* right = new QVBoxLayout;
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(Label(PortwiseTexts::IntervalPrefix(), interval_, this));
    intervalRow->addWidget(interval_);
    intervalRow->addWidget(new QLabel(PortwiseTexts::IntervalUnit(), this));
    intervalRow->addStretch(1);
    right->addLayout(intervalRow);
    right->addWidget(more_);
    right->addWidget(help_);
    right->addWidget(printTest_);
    right->addStretch(1);
    return right;
}

QLayout* CPortwiseDlg::SendLayout() {
    // The send pane with Send and Clear; the send-file group gets its own layout.
    auto* sendButtons = new QVBoxLayout;
    sendButtons->addWidget(send_);
    sendButtons->addWidget(clearSend_);
    sendButtons->addStretch(1);
    auto* sendRow = new QHBoxLayout;
    sendRow->addWidget(sendPane_, 1);
    sendRow->addLayout(sendButtons);

    auto* fileRow = new QHBoxLayout(sendFileGroup_);
    fileRow->addWidget(Label(PortwiseTexts::PathLabel(), browse_, sendFileGroup_));
    fileRow->addWidget(sendFilePath_, 1);
    fileRow->addWidget(browse_);
    fileRow->addWidget(sendFile_);
    return sendRow;
}

QLayout* CPortwiseDlg::StatusLineLayout() {
    // The pin, the status line, the counters and ReCount.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(pin_, 0, Qt::AlignVCenter);
    bottom->addWidget(status_, 1);
    bottom->addWidget(rx_);
    bottom->addWidget(tx_);
    bottom->addWidget(reCount_);
    return bottom;
}
