/*
 * Shows a test receipt job until it ends. Run prints through a fresh PrintSystem and returns at
 * once when the first look is final; otherwise it starts the timer and runs exec. Each timer tick,
 * LookOnce asks the job to Follow, and Show stores the look in look_: a final look closes the
 * dialog, and any other updates the status and restarts the timer. Cancel asks the job to cancel
 * and feeds that look to Show, so the dialog closes only on a final look, which Run then returns.
 */
#include "TestReceiptDlg.h"

#include "InputFreeWait.h"
#include "PrintSystem.h"
#include "SetwellTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Room for the fault and what happens meanwhile, in average characters and lines.
constexpr int kTextColumns = 52;
constexpr int kTextLines = 4;
} // namespace

TestReceiptDlg::TestReceiptDlg(const QString& queue, const QString& printing, QWidget* parent)
    : QDialog(parent), system_(NewPrintSystem()), job_(queue, kTestReceiptWait),
      printing_(printing) {
    setWindowTitle(SetwellTexts::TestReceiptWaitCaption());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    status_ = new QLabel(printing_, this);
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label keeps room for 52 average characters and 4 lines from the start, so a printer
    // message does not resize the window.
    status_->setMinimumSize(fontMetrics().averageCharWidth() * kTextColumns,
                            fontMetrics().lineSpacing() * kTextLines);
    cancel_ = new QPushButton(SetwellTexts::PromptCancelButton(), this);
    cancel_->setAutoDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // The timer is single-shot and is restarted only after a look is handled, so the next look is
    // counted from the end of the previous one.
    next_.setSingleShot(true);
    next_.setInterval(kTestReceiptLookPeriod);
    connect(&next_, &QTimer::timeout, this, &TestReceiptDlg::LookOnce);
    connect(cancel_, &QPushButton::clicked, this, &TestReceiptDlg::reject);
}

TestReceiptDlg::~TestReceiptDlg() = default;

TestReceiptLook TestReceiptDlg::Run(const QString& text) {
    RunWithoutInput([&] { look_ = job_.Print(*system_, text); });
    if (look_.Final())
        return look_;
    next_.start();
    exec();
    return look_;
}

void TestReceiptDlg::LookOnce() {
    TestReceiptLook look;
    RunWithoutInput([&] { look = job_.Follow(*system_); });
    Show(look);
}

void TestReceiptDlg::Show(const TestReceiptLook& look) {
    look_ = look;
    if (look.Final()) {
        next_.stop();
        done(QDialog::Accepted);
        return;
    }
    // Only a printer problem shows the job's own message; every other stage shows the printing
    // line.
    status_->setText(look.stage == TestReceiptLook::Stage::PrinterProblem ? look.message
                                                                          : printing_);
    next_.start();
}

void TestReceiptDlg::reject() {
    // Closed before it started, or after its end: nothing to cancel.
    if (look_.Final() || !isVisible()) {
        QDialog::reject();
        return;
    }
    // The timer is stopped before cancelling, so no Follow fires meanwhile; Show restarts it when
    // the cancel's look is not final.
    next_.stop();
    TestReceiptLook look;
    RunWithoutInput([&] { look = job_.Cancel(*system_); });
    Show(look);
}
