/*
 * Owns a CycleRun for the page and carries its worker's reports to the window thread. Each
 * CycleEvents override only queues a lambda on this object, so the console is touched only on the
 * window thread. Progress requests are merged by an atomic flag and a single-shot timer, so one
 * update at a time is pending and the status line renews at most every kProgressMs. The free
 * functions turn a run record, the console's state and a failure into the text and snapshot the
 * page needs.
 */
#include "CyclePageRun.h"

#include "AnsiCodec.h"
#include "PortwiseTexts.h"
#include "ReportFiles.h"
#include "ReportWords.h"
#include "SendData.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>

CyclePageRun::CyclePageRun(std::unique_ptr<CycleSender> sender, CycleConsole& console,
                           QObject* parent)
    : QObject(parent), console_(console),
      run_(std::make_unique<CycleRun>(std::move(sender), static_cast<CycleEvents&>(*this))),
      progressTimer_(new QTimer(this)) {
    // Recording is on for every run, so SaveReport and the progress line always have a record
    // after the first start.
    run_->SetRecording(true);
    // Single-shot: a burst of reports starts it once, and ShowProgress clears the flag so the next
    // report starts it again.
    progressTimer_->setSingleShot(true);
    progressTimer_->setInterval(kProgressMs);
    connect(progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });
}

CyclePageRun::~CyclePageRun() {
    // First: the worker may report until it has ended, and its reports need this object.
    run_.reset();
}

void CyclePageRun::OnCycleStopRequest() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The run stopped itself; a run started since then is not this request's to stop.
            if (!run_->Running())
                console_.RequestCycleStop();
        },
        Qt::QueuedConnection);
}

void CyclePageRun::OnCycleFailure(const CycleFailure& failure) {
    if (!failure.showDialog)
        return; // written to the daily log
    // The message is built on the worker thread and captured by value, so only the string has to
    // outlive the queued call.
    QMetaObject::invokeMethod(
        this, [this, text = CycleFailureText(failure)] { console_.ShowMessage(text); },
        Qt::QueuedConnection);
}

// A finished cycle and the end of the run both just ask for progress; the end shows because the
// snapshot then reports the run as ended.
void CyclePageRun::OnCycleDone(const CycleReport&) {
    RequestProgress();
}

void CyclePageRun::OnCycleRunEnded() {
    RequestProgress();
}

void CyclePageRun::RequestProgress() {
    // exchange returns the old flag, so only the first caller since the last ShowProgress queues a
    // call. For example, ten cycles done within 250 ms queue one call and run one timer.
    if (progressPending_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // An active timer is not restarted, so the delay counts from the first request rather
            // than the last.
            if (!progressTimer_->isActive())
                progressTimer_->start();
        },
        Qt::QueuedConnection);
}

void CyclePageRun::ShowProgress() {
    progressPending_ = false; // what comes from now on asks again
    // Before the first run there is no record, so nothing is shown.
    if (const auto record = run_->Record())
        console_.ShowCycleProgress(CycleProgressText(record->Snapshot()));
}

void CyclePageRun::SaveReport() {
    const auto record = run_->Record();
    // With no record, or when the folder choice is cancelled, it returns without any message.
    if (!record)
        return;
    const std::optional<QString> folder =
        console_.ChooseFolder(PortwiseTexts::ChooseReportFolder(), console_.SaveDirectory());
    if (!folder)
        return;
    ReportSettings settings;
    settings.program = QStringLiteral("portwise " PORTWISE_VERSION);
    std::string reason;
    // The folder goes to the writer as a local 8-bit file name; on failure the reason is read back
    // the same way.
    if (WriteReportFiles(QFile::encodeName(*folder).toStdString(), record->Snapshot(), settings,
                         reason))
        console_.ShowMessage(PortwiseTexts::ReportSaved(*folder));
    else
        console_.ShowMessage(
            PortwiseTexts::ReportNotSaved(*folder, QString::fromLocal8Bit(reason.c_str())));
}

QString CycleProgressText(const SoakReport& report) {
    // Adds up reached and failed over every target and keeps the newest failure; >= lets a later
    // target win when two failure times are equal.
    long reached = 0, failed = 0;
    const SoakFailure* last = nullptr;
    const SoakTarget* lastTarget = nullptr;
    for (const SoakTarget& t : report.targets) {
        reached += t.reached;
        failed += t.failed;
        if (t.lastFailure && (!last || t.lastFailure->time >= last->time)) {
            last = &*t.lastFailure;
            lastTarget = &t;
        }
    }
    QString text = PortwiseTexts::CycleProgress(report.run.cyclesDone, reached, failed);
    if (last) {
        // The failure time is shown as local time of day, to the second.
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(last->time.time_since_epoch());
        const QString time =
            QDateTime::fromMSecsSinceEpoch(ms.count()).toString(QStringLiteral("HH:mm:ss"));
        text = PortwiseTexts::CycleProgressLastFailure(text, time,
                                                       QFile::decodeName(lastTarget->name.c_str()) +
                                                           QStringLiteral(" - ") +
                                                           FailureText(last->failure));
    }
    // Any end state other than Running adds the ended note.
    if (report.run.ended != RunEnd::Running)
        text = PortwiseTexts::CycleProgressEnded(text);
    return text;
}

ConsoleSnapshot TakeConsoleSnapshot(const CycleConsole& console) {
    ConsoleSnapshot s;
    // The typed text is made UTF-8 and its line breaks CR LF before any encoding.
    const QByteArray typed = console.LastSendText().toUtf8();
    const std::string text = CrLfLineBreaks(std::string(typed.constData(), typed.size()));
    s.hexSend = console.HexSendTicked();
    // HEX text goes on as typed; other text is encoded to the console's code page, and the encoder
    // fills s.unencodable.
    s.sendText = s.hexSend ? text : EncodeToAnsi(text, console.CodePage(), &s.unencodable);
    s.sendNewLine = console.SendNewLineTicked();
    s.chineseMode = console.ChineseModeTicked();
    s.intervalMs = console.CycleMs();
    s.netPort = console.NetPort();
    // encodeName gives the save folder in the file system's local 8-bit form.
    s.logFolder = QFile::encodeName(console.SaveDirectory()).toStdString();
    return s;
}

QString CycleFailureText(const CycleFailure& failure) {
    // The box says why, not only that: the reason as a sentence on a line of its own.
    QString why = FailureText(failure.why);
    // Only the first letter is raised so the reason reads as a sentence; an empty reason is left
    // as it is.
    if (!why.isEmpty())
        why[0] = why[0].toUpper();
    switch (failure.kind) {
    // Serial targets are device paths, decoded from local 8-bit; network targets are addresses,
    // read as UTF-8.
    case CycleFailureKind::OpenFailed:
        return PortwiseTexts::OpenFailed(QFile::decodeName(failure.target.c_str())) +
               QLatin1Char('\n') + why;
    case CycleFailureKind::ConnectFailed:
        return PortwiseTexts::CreateConnectionFailed(QString::fromStdString(failure.target)) +
               QLatin1Char('\n') + why;
    // InvalidHex carries no target or reason; it and any kind outside the switch end in the HEX
    // message.
    case CycleFailureKind::InvalidHex:
        break;
    }
    return PortwiseTexts::CannotConvertHex();
}
