/*
 * Turns the send pane's text, the printer commands, keys typed into the receive pane and a file's
 * contents into bytes through BuildSendData and queues them on the console's port. With no port
 * open, Send and Auto Send go to the cycle page of the selected kind instead. The pane keeps one
 * text per mode in asciiSendData_ and hexSendData_, and a HEX Send click swaps them. Auto Send
 * sends once when switched on, and WriteReported restarts its timer after each reported write, so
 * each interval runs from one finished write to the next send. A file send records where its bytes
 * begin in the port's queue, so that a closed port can tell how many of them got out.
 */
#include "ConsoleSender.h"

#include "PortwiseTexts.h"
#include "SerialSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <climits>

namespace {

const char* const kCutPaper = "1D 56 42 00";
const char* const kOpenCashDrawer = "1B 70 00 32 32 1B 70 01 32 32 00";
const char* const kPrintTest = "Print test OK!\r\n";
constexpr int kCommandCutPaper = 1;
constexpr int kCommandOpenCashDrawer = 2;

bool IsAsciiLetterOrDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

} // namespace

ConsoleSender::ConsoleSender(Host& host, ConsoleControls& controls, ConsolePrompts& prompts,
                             ConsoleTimers& timers, const std::string& codePage)
    : host_(host), controls_(controls), prompts_(prompts), timers_(timers), codePage_(codePage) {}

bool ConsoleSender::SendText(const std::string& data, bool hex, bool fromFile, bool raw,
                             bool typed) {
    SendOptions o;
    o.hex = hex;
    o.raw = raw;
    o.hexSendTicked = controls_.hexSend;
    o.sendNewLine = controls_.sendNewLine;
    o.chineseMode = controls_.chineseMode;
    // Only typed text is converted to the code page; commands, Print Test and file contents get an
    // empty code page.
    o.codePage = typed ? codePage_ : std::string();
    Bytes bytes;
    std::string lacking;
    const SendDataResult built = BuildSendData(data, o, bytes, &lacking);
    if (built != SendDataResult::Ok) {
        // Auto Send goes off before the message, since the same text would fail again on every
        // send.
        if (autoSendOn_) {
            controls_.autoSend = false;
            AutoSendHandler();
        }
        host_.Message(built == SendDataResult::InvalidHex
                          ? PortwiseTexts::CannotConvertHex()
                          : PortwiseTexts::NotInCodePage(QString::fromStdString(lacking),
                                                         QString::fromStdString(codePage_)));
        return false;
    }
    // This must come before Queue: QueuedBytes is read here, so fileStart_ is where the file's
    // first byte lands.
    if (fromFile)
        StartFileSendDisplay(bytes.size());
    host_.Queue(bytes);
    return true;
}

void ConsoleSender::SendTyped(const QString& text, bool hex) {
    // Line breaks become CR LF before conversion, and typed is set so the code page applies.
    SendText(CrLfLineBreaks(text.toStdString()), hex, false, false, true);
}

void ConsoleSender::SendAction() {
    // Keeping the pane text first makes lastSendText_ the text a cycle page copies when its once
    // run starts.
    KeepSendPaneText();
    if (host_.PortOpen())
        SendTyped(lastSendText_, controls_.hexSend);
    else if (CyclePage* page = host_.PageOfSelectedKind())
        page->Run(true, false);
    host_.Changed(ConsoleChange::Controls);
}

void ConsoleSender::KeepSendPaneText() {
    const QString text = controls_.sendPaneText;
    (controls_.hexSend ? hexSendData_ : asciiSendData_) = text;
    lastSendText_ = text;
}

void ConsoleSender::ClearSendPane() {
    (controls_.hexSend ? hexSendData_ : asciiSendData_).clear();
    controls_.sendPaneText.clear();
    host_.Changed(ConsoleChange::Controls);
}

// The pane text is kept for the mode being left, then the other mode's text is shown: ticking with
// "AB" in the pane stores "AB" as the ASCII text and shows the HEX text.
void ConsoleSender::HexSendClicked(bool ticked) {
    controls_.hexSend = ticked;
    if (ticked) {
        asciiSendData_ = controls_.sendPaneText;
        controls_.sendPaneText = hexSendData_;
    } else {
        hexSendData_ = controls_.sendPaneText;
        controls_.sendPaneText = asciiSendData_;
    }
    // New-line and Chinese-mode options apply only to ASCII text, so HEX mode disables them.
    controls_.enabled.sendNewLine = controls_.enabled.chineseMode = !ticked;
    host_.Changed(ConsoleChange::Controls);
}

void ConsoleSender::PrintTest() {
    // Sent with raw set and no code page, the same whatever the HEX Send box shows.
    SendText(kPrintTest, false, false, true, false);
}

void ConsoleSender::ConsoleCommand(int code) {
    // Codes other than 1 and 2 are ignored; both commands are HEX text that BuildSendData turns
    // into bytes.
    if (code == kCommandCutPaper)
        SendText(kCutPaper, true, false, false, false);
    else if (code == kCommandOpenCashDrawer)
        SendText(kOpenCashDrawer, true, false, false, false);
}

void ConsoleSender::PaneKey(QChar key) {
    // Only ASCII letters and digits while a port is open, so the cast to char keeps the character
    // whole.
    if (host_.PortOpen() && IsAsciiLetterOrDigit(key))
        SendText(std::string(1, static_cast<char>(key.unicode())), false, false, false, true);
}

// ---- Auto send ---------------------------------------------------------------------------

std::optional<int> ConsoleSender::IntervalOf(const QString& text) {
    // Read whole: a number is never cut to fewer digits than it has.
    const QString t = text.trimmed();
    // Only ASCII digits are counted: " 250ms" gives 250, "abc" gives 0, and "99999999999" exceeds
    // INT_MAX and gives nullopt.
    qsizetype end = 0;
    while (end < t.size() && t[end].isDigit() && t[end].unicode() < 0x80)
        ++end;
    if (end == 0)
        return 0;
    bool ok = false;
    const qlonglong v = t.left(end).toLongLong(&ok);
    if (!ok || v > INT_MAX)
        return std::nullopt;
    return static_cast<int>(v);
}

void ConsoleSender::SetIntervalText(const QString& text) {
    const std::optional<int> ms = IntervalOf(text);
    if (!ms)
        return; // more than the interval can hold: refused, the interval stays as it was
    // Text and interval change together, and only when the number fits.
    controls_.intervalText = text;
    cycleMs_ = *ms;
}

void ConsoleSender::AutoSendClicked(bool ticked) {
    controls_.autoSend = ticked;
    AutoSendHandler();
    host_.Changed(ConsoleChange::Controls);
}

// With no port open, the cycle page's repeat run is started or stopped by the same call; with a
// port open, switching on sends at once and later sends follow the timer.
void ConsoleSender::AutoSendHandler() {
    autoSendOn_ = controls_.autoSend;
    if (!autoSendOn_)
        timers_.Stop(ConsoleTimer::AutoSend);
    // Only switching on asks for an interval: switching off always stops.
    if (autoSendOn_ && cycleMs_ <= 0) {
        controls_.autoSend = false;
        autoSendOn_ = false;
        host_.Message(PortwiseTexts::CycleTimeMustBePositive());
        return;
    }
    if (!host_.PortOpen()) {
        // The pane text is taken directly, because the page copies LastSendText when its run
        // starts.
        lastSendText_ = controls_.sendPaneText;
        if (CyclePage* page = host_.PageOfSelectedKind())
            page->Run(autoSendOn_, true);
        host_.UpdateControls();
        return;
    }
    if (autoSendOn_)
        SendAction();
    host_.UpdateControls();
}

void ConsoleSender::RequestCycleStop() {
    controls_.autoSend = false;
    AutoSendHandler();
    host_.Changed(ConsoleChange::Controls);
}

// ---- File sending ------------------------------------------------------------------------

void ConsoleSender::Browse() {
    // Browsing starts in the chosen file's folder, or in Documents when none has been chosen.
    QString start = sendFilePath_.isEmpty() ? QString() : QFileInfo(sendFilePath_).absolutePath();
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const auto chosen = prompts_.ChooseFile(PortwiseTexts::SendFileFilters(), start);
    // A cancelled or empty choice keeps the previous file.
    if (!chosen || chosen->isEmpty())
        return;
    sendFilePath_ = *chosen;
    controls_.enabled.sendFile = true;
    controls_.sendFileText = sendFilePath_;
    host_.Changed(ConsoleChange::Controls);
}

void ConsoleSender::SendFile() {
    // Only a regular file: a device such as /dev/zero would never end, and a request must fit
    // the link's length.
    const QFileInfo info(sendFilePath_);
    QFile file(sendFilePath_);
    if (sendFilePath_.isEmpty() || !info.isFile() || info.size() > INT_MAX ||
        !file.open(QIODevice::ReadOnly)) {
        host_.Message(PortwiseTexts::OpenFileFailed());
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    // An empty file sends nothing and shows no message.
    if (content.isEmpty())
        return;
    // In HEX mode the file's contents are read as HEX text, so a file that is not HEX digits is
    // refused.
    SendText(std::string(content.constData(), static_cast<std::size_t>(content.size())),
             controls_.hexSend, true, true, false);
    host_.Changed(ConsoleChange::Controls);
}

void ConsoleSender::StartFileSendDisplay(std::size_t length) {
    fileSending_ = true;
    fileStart_ = host_.QueuedBytes();
    fileLength_ = length;
    EnabledControls& e = controls_.enabled;
    e.browse = e.send = e.printTest = e.autoSend = e.sendFile = false;
    controls_.sendFileText = PortwiseTexts::Sending();
}

void ConsoleSender::EndFileSend(uint64_t sent) {
    fileSending_ = false;
    EnabledControls& e = controls_.enabled;
    e.browse = e.send = e.printTest = e.autoSend = e.sendFile = true;
    // Example: 1000 of 1000 bytes shows "Send completed" for kSendNoticeMs; 600 of 1000 shows how
    // far it got.
    if (sent >= fileLength_) {
        controls_.sendFileText = PortwiseTexts::SendCompleted();
        timers_.Start(ConsoleTimer::SendFilePath, kSendNoticeMs);
        return;
    }
    // Stays until the next file goes out: the user must see that the printer lacks the rest.
    timers_.Stop(ConsoleTimer::SendFilePath);
    controls_.sendFileText =
        PortwiseTexts::FileCutShort(static_cast<qint64>(sent), static_cast<qint64>(fileLength_));
}

bool ConsoleSender::WriteReported(uint32_t count) {
    // While a file goes out, the reported count ends the file send and is measured against the
    // file's length.
    if (fileSending_) {
        EndFileSend(count);
        return true;
    }
    if (controls_.autoSend)
        timers_.Start(ConsoleTimer::AutoSend, cycleMs_);
    return false;
}

void ConsoleSender::PortClosed(uint64_t passed) {
    if (controls_.autoSend) {
        controls_.autoSend = false;
        AutoSendHandler();
    }
    if (fileSending_)
        EndFileSend(passed > fileStart_ ? std::min(passed - fileStart_, fileLength_) : 0);
}

void ConsoleSender::ShowFilePath() {
    controls_.sendFileText =
        sendFilePath_.isEmpty() ? PortwiseTexts::NoFileSelected() : sendFilePath_;
}

void ConsoleSender::SetSendData(const QString& ascii, const QString& hex) {
    asciiSendData_ = ascii;
    hexSendData_ = hex;
}

void ConsoleSender::ShowSendData() {
    controls_.sendPaneText = controls_.hexSend ? hexSendData_ : asciiSendData_;
}
