#include "CyclePageRun.h"

#include "AnsiCodec.h"
#include "PortwiseTexts.h"
#include "SendData.h"

#include <QFile>

CyclePageRun::CyclePageRun(std::unique_ptr<CycleSender> sender, CycleConsole& console,
                           QObject* parent)
    : QObject(parent), console_(console),
      run_(std::make_unique<CycleRun>(std::move(sender), static_cast<CycleEvents&>(*this))) {}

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
    QMetaObject::invokeMethod(
        this, [this, text = CycleFailureText(failure)] { console_.ShowMessage(text); },
        Qt::QueuedConnection);
}

ConsoleSnapshot TakeConsoleSnapshot(const CycleConsole& console) {
    ConsoleSnapshot s;
    const QByteArray typed = console.LastSendText().toUtf8();
    const std::string text = CrLfLineBreaks(std::string(typed.constData(), typed.size()));
    s.hexSend = console.HexSendTicked();
    s.sendText = s.hexSend ? text : EncodeToAnsi(text, console.CodePage());
    s.sendNewLine = console.SendNewLineTicked();
    s.chineseMode = console.ChineseModeTicked();
    s.intervalMs = console.CycleMs();
    s.netPort = console.NetPort();
    s.logFolder = QFile::encodeName(console.SaveDirectory()).toStdString();
    return s;
}

QString CycleFailureText(const CycleFailure& failure) {
    switch (failure.kind) {
    case CycleFailureKind::OpenFailed:
        return PortwiseTexts::OpenFailed(QFile::decodeName(failure.target.c_str()));
    case CycleFailureKind::ConnectFailed:
        return PortwiseTexts::CreateConnectionFailed(QString::fromStdString(failure.target));
    case CycleFailureKind::InvalidHex:
        break;
    }
    return PortwiseTexts::CannotConvertHex();
}
