/*
 * Two buttons that hand a command code to the function installed by SetCommandHandler. The page
 * keeps no port state of its own: PortStateChanged enables or disables both buttons together.
 */
#include "CDialog_OtherCommand.h"

#include "ControlIds.h"

#include "PortwiseTexts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CDialog_OtherCommand::CDialog_OtherCommand(QWidget* parent)
    : QWidget(parent), cutPaper_(new QPushButton(PortwiseTexts::CutPaper(), this)),
      openCashbox_(new QPushButton(PortwiseTexts::OpenCashbox(), this)) {
    cutPaper_->setObjectName(ControlName(ControlId::CutPaper));
    openCashbox_->setObjectName(ControlName(ControlId::OpenCashbox));
    auto* row = new QHBoxLayout;
    row->addWidget(cutPaper_);
    row->addWidget(openCashbox_);
    auto* page = new QVBoxLayout(this);
    page->addLayout(row);
    page->addStretch(1);
    connect(cutPaper_, &QPushButton::clicked, this, [this] {
        // A click before any handler is set is ignored.
        if (handler_)
            handler_(1);
    });
    connect(openCashbox_, &QPushButton::clicked, this, [this] {
        if (handler_)
            handler_(2);
    });
    // Both buttons start disabled, as for a closed port.
    PortStateChanged(false);
}

void CDialog_OtherCommand::SetCommandHandler(std::function<void(int)> handler) {
    handler_ = std::move(handler);
}

void CDialog_OtherCommand::PortStateChanged(bool open) {
    cutPaper_->setEnabled(open);
    openCashbox_->setEnabled(open);
}
