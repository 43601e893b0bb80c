/*
 * Builds one row: the Identify check box at the left and the Report button pushed to the right end
 * by a stretch. Each control is named through ControlName from the number it is given, a Report
 * click is passed on as reportClicked, and the owner reads Identify() and turns either control on
 * or off.
 */
#include "CycleReportBar.h"

#include "ControlIds.h"
#include "PortwiseTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

CycleReportBar::CycleReportBar(int identifyId, int reportId, QWidget* parent)
    : QWidget(parent), identify_(new QCheckBox(PortwiseTexts::Identify(), this)),
      report_(new QPushButton(PortwiseTexts::Report(), this)) {
    identify_->setObjectName(ControlName(identifyId));
    identify_->setToolTip(PortwiseTexts::IdentifyToolTip());
    report_->setObjectName(ControlName(reportId));
    report_->setToolTip(PortwiseTexts::ReportToolTip());
    // Not auto default, so giving it the focus does not make it the button Enter presses.
    report_->setAutoDefault(false);
    // Report starts disabled and stays so until SetReportEnabled(true).
    report_->setEnabled(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(identify_);
    row->addStretch(1);
    row->addWidget(report_);
    connect(report_, &QPushButton::clicked, this, &CycleReportBar::reportClicked);
}

bool CycleReportBar::Identify() const {
    return identify_->isChecked();
}

void CycleReportBar::SetIdentifyEnabled(bool on) {
    identify_->setEnabled(on);
}

void CycleReportBar::SetReportEnabled(bool on) {
    report_->setEnabled(on);
}
