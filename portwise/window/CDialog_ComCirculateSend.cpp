/*
 * Glue for the serial-port cycle page: the table view shows a ComCycleRows model, the report bar
 * offers Identify and Report, and a CyclePageRun over a SerialCycle does the sending. The
 * constructor builds only the widgets, disabled. Create must come next, since it makes the model
 * and the run; Setup and Run do nothing until then. Selection flows both ways: the view's
 * selection tells the model which row's settings to show, and the model's selectionRestored puts
 * the view back after it rebuilds. Run takes a console snapshot, adds the ticked ports and the
 * Identify choice, and hands it to the run.
 */
#include "CDialog_ComCirculateSend.h"

#include "ControlIds.h"

#include "ComCycleRows.h"
#include "CyclePageRun.h"
#include "CycleReportBar.h"
#include "InputFreeWait.h"
#include "PortwiseTexts.h"
#include "SerialCycle.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

CDialog_ComCirculateSend::CDialog_ComCirculateSend(QWidget* parent)
    : QWidget(parent), list_(new QTableView(this)),
      reportBar_(new CycleReportBar(ControlId::ComIdentify, ControlId::ComReport, this)) {
    list_->setObjectName(ControlName(ControlId::ComCycleList));
    list_->setAccessibleName(PortwiseTexts::ComCycle());
    list_->horizontalHeader()->hide();
    list_->verticalHeader()->hide();
    list_->setShowGrid(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTabKeyNavigation(false); // Tab leaves the list; the arrows move in it
    list_->setWordWrap(false);
    list_->setTextElideMode(Qt::ElideMiddle); // a long device path keeps its end
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The filter lets Space tick rows; see eventFilter.
    list_->installEventFilter(this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(list_, 1);
    page->addWidget(reportBar_);
    // The list stays disabled until Create and Setup enable it, since it has no model yet.
    list_->setEnabled(false);
    reportBar_->SetIdentifyEnabled(false);
    connect(reportBar_, &CycleReportBar::reportClicked, this, [this] {
        // Before Create there is no run, so a click does nothing.
        if (run_)
            run_->SaveReport();
    });
}

CDialog_ComCirculateSend::~CDialog_ComCirculateSend() {
    run_.reset(); // stops the run and waits for its worker while everything is still whole
}

void CDialog_ComCirculateSend::Create(CycleConsole& console) {
    console_ = &console;
    rows_ = new ComCycleRows(console, this);
    list_->setModel(rows_);
    QHeaderView* columns = list_->horizontalHeader();
    // The index and parameter columns fit their text; the port column takes the remaining width.
    columns->setSectionResizeMode(ComCycleRows::IndexColumn, QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(ComCycleRows::ComColumn, QHeaderView::Stretch);
    columns->setSectionResizeMode(ComCycleRows::ParamColumn, QHeaderView::ResizeToContents);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList selected = list_->selectionModel()->selectedRows();
        // -1 tells the model that no row is selected.
        rows_->SelectRow(selected.isEmpty() ? -1 : selected.first().row());
    });
    connect(rows_, &ComCycleRows::selectionRestored, this, [this](int row) {
        if (row >= 0)
            list_->selectRow(row);
        else
            list_->clearSelection();
    });
    // The run is made after the rows, so every later call that passes the rows_ check also has a
    // run_.
    rows_->FillComPortRows(true);
    SetListEnabled(false);
    run_ = std::make_unique<CyclePageRun>(std::make_unique<SerialCycle>(), console);
}

bool CDialog_ComCirculateSend::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && rows_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = list_->currentIndex().row();
        if ((key == Qt::Key_Space || key == Qt::Key_Select) && row >= 0) {
            // Returning true eats the key, so the view does not also act on Space.
            rows_->SetTicked(row, !rows_->Ticked(row));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDialog_ComCirculateSend::SetListEnabled(bool on) {
    rows_->SetEnabled(on);
    list_->setEnabled(on);
    reportBar_->SetIdentifyEnabled(on);
}

void CDialog_ComCirculateSend::Setup(bool rebuild, bool enable) {
    if (!rows_)
        return;
    // During a repeat run the list stays disabled (a device change may rebuild it meanwhile).
    enable = enable && !run_->RepeatRunning();
    if (rows_->Enabled() != enable)
        SetListEnabled(enable);
    if (rebuild)
        rows_->FillComPortRows(false);
    else
        rows_->StoreSettingsOfSelectedPort();
}

void CDialog_ComCirculateSend::Run(bool start, bool repeat) {
    if (!run_)
        return;
    if (start) {
        ConsoleSnapshot snapshot = TakeConsoleSnapshot(*console_);
        if (!snapshot.unencodable.empty()) {
            // A '?' for a character the printer was meant to print: nothing goes out.
            console_->ShowMessage(
                PortwiseTexts::NotInCodePage(QString::fromStdString(snapshot.unencodable),
                                             QString::fromStdString(console_->CodePage())));
            // A repeat start that sends nothing is also cancelled in the console.
            if (repeat)
                console_->RequestCycleStop();
            return;
        }
        snapshot.ports = rows_->CheckedPorts();
        snapshot.identify = reportBar_->Identify();
        run_->Start(snapshot, repeat);
        // Report stays off when the start made no record.
        reportBar_->SetReportEnabled(run_->Record() != nullptr);
    } else {
        run_->Stop();
    }
    // A repeat run keeps the list as it started; a once run leaves it as it is.
    if (repeat)
        SetListEnabled(!start);
}

void CDialog_ComCirculateSend::Shutdown() {
    if (!run_)
        return;
    run_->Stop();
    // The wait ends only when WorkerAlive turns false, so Shutdown returns with no worker left.
    WaitWithoutInput([this] { return !run_->WorkerAlive(); });
}
