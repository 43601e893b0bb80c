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
#include <algorithm>

namespace {
constexpr int kAddressColumns = 18;
// The longest status line (the address refused, with the reason) takes two lines; one more
// line's room for fonts with taller lines (Chinese falls back to one).
constexpr int kStatusLines = 3;
// The window's width in average characters.
constexpr int kWindowColumns = 52;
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
    // Its room is kept while it is hidden: the window is laid out for it from the start, so
    // an error line never squeezes the fields above it.
    status_->setMinimumHeight(fontMetrics().lineSpacing() * kStatusLines);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy keep = status_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    status_->setSizePolicy(keep);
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
    // Wide enough for the status line to need no more than its two lines.
    setMinimumWidth(fontMetrics().averageCharWidth() * kWindowColumns);
    connect(buttons_, &QDialogButtonBox::accepted, this, &NetworkPrinterDlg::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &NetworkPrinterDlg::reject);
    address_->setFocus();
    // One size, tall enough for the wrapped lines at its width (a layout's minimum leaves out
    // what word wrap needs, and the fields were squeezed to make room for it).
    layout->activate();
    const int width = std::max(minimumWidth(), sizeHint().width());
    setFixedSize(width, std::max(sizeHint().height(), heightForWidth(width)));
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
