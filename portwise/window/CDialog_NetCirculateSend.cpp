/*
 * Glue for the network cycle page. It shows a column of numbered check boxes and address fields
 * whose state lives in NetCycleSlots; Render copies that state onto the widgets. A CyclePageRun
 * over a NetCycle sends to the slots' target addresses. The constructor builds the widgets
 * disabled. Create makes the slots model, wires each box and address to it and makes the run;
 * Setup and Run do nothing before then. Box clicks go to the model and are rendered back at once.
 * Edited addresses only update the model.
 */
#include "CDialog_NetCirculateSend.h"

#include "ControlIds.h"
#include "CyclePageRun.h"
#include "CycleReportBar.h"
#include "InputFreeWait.h"
#include "IpAddressEdit.h"
#include "NetCycle.h"
#include "NetCycleSlots.h"
#include "PortwiseTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

CDialog_NetCirculateSend::CDialog_NetCirculateSend(QWidget* parent)
    : QWidget(parent),
      reportBar_(new CycleReportBar(ControlId::NetIdentify, ControlId::NetReport, this)) {
    auto* slotArea = new QWidget;
    auto* grid = new QGridLayout(slotArea);
    for (int i = 0; i < NetCycleSlots::kSlots; ++i) {
        // The box's text is the slot's 1-based number.
        auto* box = new QCheckBox(QString::number(i + 1), slotArea);
        box->setObjectName(NetSlotName(ControlId::kNetSlotBoxes[i]));
        auto* address = new IpAddressEdit(slotArea);
        address->setObjectName(NetSlotName(ControlId::NetFirstAddress + i));
        address->setAccessibleName(PortwiseTexts::IpAddressLabel() + QLatin1Char(' ') +
                                   QString::number(i + 1));
        grid->addWidget(box, i, 0);
        grid->addWidget(address, i, 1);
        boxes_[static_cast<std::size_t>(i)] = box;
        addresses_[static_cast<std::size_t>(i)] = address;
        box->setEnabled(false);
        address->setEnabled(false);
    }
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(1);
    grid->setColumnStretch(1, 1);
    // The stretch row below the last slot keeps the slots packed at the top when the area is
    // taller than they need.
    grid->setRowStretch(NetCycleSlots::kSlots, 1);
    // Seven slots show at the window's usual size (the report row below takes the room of the
    // eighth, which scrolls into view); in a small window at least half of them stay in view.
    auto* scroll = new QScrollArea(this);
    // This gives room for four slots: the top margin plus four address heights with their spacing.
    // For example, a 24-pixel field with a 4-pixel margin and 1-pixel spacing gives 4 + 4 × (24 +
    // 1) = 104 pixels.
    scroll->setMinimumHeight(grid->contentsMargins().top() +
                             4 * (addresses_[0]->sizeHint().height() + grid->verticalSpacing()));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from slot to slot
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(slotArea);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll, 1);
    page->addWidget(reportBar_);
    // Identify stays off until Render makes it follow the slots' state.
    reportBar_->SetIdentifyEnabled(false);
    connect(reportBar_, &CycleReportBar::reportClicked, this, [this] {
        if (run_)
            run_->SaveReport();
    });
}

CDialog_NetCirculateSend::~CDialog_NetCirculateSend() {
    run_.reset(); // stops the run and waits for its worker while everything is still whole
}

void CDialog_NetCirculateSend::Create(CycleConsole& console) {
    console_ = &console;
    slots_ = std::make_unique<NetCycleSlots>(console);
    for (int i = 0; i < NetCycleSlots::kSlots; ++i) {
        connect(boxes_[static_cast<std::size_t>(i)], &QCheckBox::clicked, this,
                [this, i](bool ticked) {
                    // Render then shows the model's state on every box and address, whichever tick
                    // the model kept.
                    slots_->BoxClicked(i, ticked);
                    Render();
                });
        connect(addresses_[static_cast<std::size_t>(i)], &IpAddressEdit::addressChanged, this,
                [this, i](const QString& dotted) { slots_->SetAddress(i, dotted); });
    }
    slots_->EnableAddressSlots(false, true);
    Render();
    run_ = std::make_unique<CyclePageRun>(
        std::make_unique<NetCycle>([](const std::string& address) {
            // On the run's worker; the daily log holds the locale's encoding.
            return PortwiseTexts::CreateConnectionFailed(QString::fromStdString(address))
                .toLocal8Bit()
                .toStdString();
        }),
        console);
}

void CDialog_NetCirculateSend::Render() {
    for (int i = 0; i < NetCycleSlots::kSlots; ++i) {
        QCheckBox* box = boxes_[static_cast<std::size_t>(i)];
        IpAddressEdit* address = addresses_[static_cast<std::size_t>(i)];
        // setChecked is called only when the model differs from the box.
        if (box->isChecked() != slots_->Ticked(i))
            box->setChecked(slots_->Ticked(i));
        box->setEnabled(slots_->SlotsEnabled());
        address->SetAddress(slots_->Address(i));
        address->setEnabled(slots_->AddressEnabled(i));
    }
    reportBar_->SetIdentifyEnabled(slots_->SlotsEnabled());
}

// The rebuild flag is ignored. Only enable counts, and it stays off while a repeat run is going.
void CDialog_NetCirculateSend::Setup(bool, bool enable) {
    if (!slots_)
        return;
    slots_->EnableAddressSlots(enable && !run_->RepeatRunning(), false);
    Render();
}

void CDialog_NetCirculateSend::Run(bool start, bool repeat) {
    if (!run_)
        return;
    if (start) {
        ConsoleSnapshot snapshot = TakeConsoleSnapshot(*console_);
        if (!snapshot.unencodable.empty()) {
            // A '?' for a character the printer was meant to print: nothing goes out.
            console_->ShowMessage(
                PortwiseTexts::NotInCodePage(QString::fromStdString(snapshot.unencodable),
                                             QString::fromStdString(console_->CodePage())));
            if (repeat)
                console_->RequestCycleStop();
            return;
        }
        // The snapshot carries the slots' target addresses where the COM page gives ports.
        snapshot.addresses = slots_->TargetAddresses();
        snapshot.identify = reportBar_->Identify();
        run_->Start(snapshot, repeat);
        // Report is enabled only if the start made a record.
        reportBar_->SetReportEnabled(run_->Record() != nullptr);
    } else {
        run_->Stop();
    }
    // A repeat run keeps the slots as it started; a once run leaves them as they are.
    if (repeat) {
        // Starting Auto Send disables the slots; stopping it enables them again.
        slots_->EnableAddressSlots(!start, false);
        Render();
    }
}

void CDialog_NetCirculateSend::Shutdown() {
    if (!run_)
        return;
    run_->Stop();
    // The wait ends only when WorkerAlive turns false, so Shutdown returns with no worker left.
    WaitWithoutInput([this] { return !run_->WorkerAlive(); });
}
