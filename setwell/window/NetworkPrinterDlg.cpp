#include "NetworkPrinterDlg.h"

#include "InputFreeWait.h"
#include "SetwellTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kAddressColumns = 18;
} // namespace

NetworkPrinterDlg::NetworkPrinterDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(SetwellTexts::NetworkPrinterCaption());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* prompt = new QLabel(SetwellTexts::NetworkPrinterPrompt(), this);
    prompt->setWordWrap(true);
    address_ = new QLineEdit(this);
    address_->setMinimumWidth(fontMetrics().averageCharWidth() * kAddressColumns);
    address_->setPlaceholderText(QStringLiteral("192.168.1.100"));
    port_ = new QSpinBox(this);
    port_->setRange(1, kHighestPort);
    port_->setValue(NetworkPrinterEntry::kDefaultPort);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    status_->hide();
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Cancel)->setText(SetwellTexts::CancelButton());

    auto* form = new QFormLayout;
    form->addRow(SetwellTexts::NetworkAddressLabel(), address_);
    form->addRow(SetwellTexts::NetworkPortLabel(), port_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(form);
    layout->addWidget(status_);
    layout->addStretch(1);
    layout->addWidget(buttons_);
    // Room for a status line of two lines, so the window keeps its size when one shows.
    setMinimumWidth(fontMetrics().averageCharWidth() * 52);
    connect(buttons_, &QDialogButtonBox::accepted, this, &NetworkPrinterDlg::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &NetworkPrinterDlg::reject);
    address_->setFocus();
}

void NetworkPrinterDlg::accept() {
    auto say = [this](const QString& text) {
        status_->setText(text);
        status_->setVisible(!text.isEmpty());
    };
    if (!entry_.Read(address_->text(), port_->value())) {
        say(entry_.Status());
        address_->setFocus();
        return;
    }
    say(entry_.CheckingText());
    buttons_->setEnabled(false);
    bool answered = false;
    RunWithoutInput([&] { answered = entry_.Check(); });
    buttons_->setEnabled(true);
    if (!answered) {
        say(entry_.Status());
        address_->setFocus();
        return;
    }
    QDialog::accept();
}
