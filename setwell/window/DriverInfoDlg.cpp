/*
 * Builds a modal prompt with a warning picture, a wrapped prompt text, a muted and selectable
 * details line, and Delete, Install and Cancel buttons, and leaves every decision to the
 * PromptFlow member. Each button and the close path ask flow_ first and close the dialog only when
 * flow_ agrees. Ask opens the flow for the given count and series, draws it, focuses Cancel and
 * runs exec, then returns flow_.Result(). Delete runs a DeleteThread on the removal record and
 * waits without input before telling the flow the outcome. Render is called after each flow change
 * to copy the texts and button states into the widgets.
 */
#include "DriverInfoDlg.h"

#include "DeleteThread.h"
#include "InputFreeWait.h"
#include "SetwellTexts.h"
#include "SvgPicture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The texts carry Windows line breaks; a label wants '\n'.
QString Shown(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

DriverInfoDlg::DriverInfoDlg(PrinterInstaller& remover, QWidget* parent)
    : QDialog(parent), remover_(remover) {
    setWindowTitle(SetwellTexts::WizardCaption());
    setModal(true);

    auto* sign = new SvgPicture(QStringLiteral(":/setwell/art/warning.svg"), this);
    sign->setFixedSize(sign->sizeHint());
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    details_ = new QLabel(this);
    details_->setTextFormat(Qt::PlainText);
    details_->setWordWrap(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The details text takes the palette's placeholder colour, so it reads as secondary to the
    // prompt above it.
    QPalette muted = details_->palette();
    muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
    details_->setPalette(muted);

    delete_ = new QPushButton(SetwellTexts::DeleteButton(), this);
    install_ = new QPushButton(SetwellTexts::PromptInstallButton(), this);
    cancel_ = new QPushButton(SetwellTexts::PromptCancelButton(), this);
    // Enter presses the focused button; the prompt opens on the harmless one.
    for (QPushButton* b : {delete_, install_, cancel_})
        b->setAutoDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(sign, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(text_);
    texts->addWidget(details_);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    top->setSpacing(16);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(delete_);
    buttons->addWidget(install_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog cannot shrink below its layout's minimum; Render's adjustSize then fits it to
    // each new text.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(delete_, &QPushButton::clicked, this, &DriverInfoDlg::OnDeleteClicked);
    // Install and Cancel close the dialog only when flow_ accepts the step; otherwise the prompt
    // stays open.
    connect(install_, &QPushButton::clicked, this, [this] {
        if (flow_.Install())
            done(PromptFlow::kInstall);
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (flow_.Cancel())
            done(PromptFlow::kCancel);
    });
}

int DriverInfoDlg::Ask(int count, const QString& seriesName) {
    flow_.Open(count, seriesName);
    Render();
    // Focus starts on Cancel, so with auto-default buttons a stray Enter picks the harmless
    // answer.
    cancel_->setFocus();
    exec();
    return flow_.Result();
}

void DriverInfoDlg::OnDeleteClicked() {
    if (!flow_.StartDeleting())
        return;
    Render();
    // The worker is local; the wait below returns only once it reports Finished, and its Wait()
    // result is what the flow is given.
    DeleteThread worker(remover_, flow_.SeriesName());
    worker.Start();
    WaitWithoutInput([&] { return worker.Finished(); });
    flow_.DeletingFinished(worker.Wait());
    Render();
    (flow_.InstallEnabled() ? install_ : delete_)->setFocus();
}

void DriverInfoDlg::Render() {
    // Wide enough for the longest line of the text, so only very long ones wrap.
    const QString shown = Shown(flow_.Text());
    // The label's minimum width is at least 44 average characters, widened to the longest line
    // plus 8 px, and capped at 90 characters. With a 7 px average, the floor is 308 px and the cap
    // 630 px, and a 400 px line gives 408.
    int widest = fontMetrics().averageCharWidth() * 44;
    for (const QString& line : shown.split(u'\n'))
        widest = std::max(widest, fontMetrics().horizontalAdvance(line) + 8);
    text_->setMinimumWidth(std::min(widest, fontMetrics().averageCharWidth() * 90));
    text_->setText(shown);
    details_->setText(flow_.Details());
    details_->setVisible(!flow_.Details().isEmpty());
    delete_->setEnabled(flow_.DeleteEnabled());
    install_->setEnabled(flow_.InstallEnabled());
    cancel_->setEnabled(flow_.CancelEnabled());
    adjustSize();
}

// When flow_.Close() returns false, Escape and the close button leave the dialog open.
void DriverInfoDlg::reject() {
    if (flow_.Close())
        done(PromptFlow::kCancel);
}
