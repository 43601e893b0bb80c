/*
 * Takes each read of the console's port through the capture file, the RX count, the receive pane
 * and the status-query matcher, then tells the host which ConsoleChange parts moved. The controls
 * it owns (capture box and tool tip, RX text, save path line, pause caption) are rewritten here.
 * After a save, the SavePath timer calling ShowSaveFolder puts the folder back on the path line.
 */
#include "ConsoleReceiver.h"

#include "PortwiseTexts.h"
#include "ReceiveSaver.h"

#include <QDateTime>
#include <QDir>

ConsoleReceiver::ConsoleReceiver(Host& host, ConsoleControls& controls, ConsolePrompts& prompts,
                                 ConsoleTimers& timers, const std::string& codePage)
    : host_(host), controls_(controls), prompts_(prompts), timers_(timers),
      pane_(codePage, PortwiseTexts::HelpText(), PortwiseTexts::AutoClearLine()) {
    // Sets the RX text for the zero count before any byte comes.
    ShowCount();
}

void ConsoleReceiver::Receive(const uint8_t* data, std::size_t count, qint64 msecs) {
    // An empty read changes nothing and reports nothing.
    if (count == 0)
        return;
    unsigned changes = ConsoleChange::Pane | ConsoleChange::Counters;
    // The capture first: it takes every byte, whatever the pane does with it.
    if (!capture_.Write(data, count)) {
        ShowCapture();
        host_.Message(PortwiseTexts::CaptureFailed(capture_.Path(), capture_.Error()));
        changes |= ConsoleChange::Controls;
    }
    rxCount_ += static_cast<int64_t>(count);
    pane_.Receive(data, count, msecs);
    // Bytes go to the status matcher one at a time. Each completed answer sets the printer status
    // and forces a controls redraw, so several answers in one read leave the last one's meaning.
    for (std::size_t i = 0; i < count; ++i) {
        if (statusQueries_.Received(data[i])) {
            controls_.printerStatus = statusQueries_.Meaning();
            changes |= ConsoleChange::Controls;
        }
    }
    ShowCount();
    host_.Changed(changes);
}

void ConsoleReceiver::ForgetStatus() {
    statusQueries_.Reset();
    controls_.printerStatus.clear();
}

void ConsoleReceiver::PortClosed() {
    EndCapture();
}

void ConsoleReceiver::EndCapture() {
    // Read before Stop(), so that a message is shown only for a capture that was running and then
    // left an error.
    const bool capturing = capture_.Active();
    capture_.Stop();
    if (capturing && !capture_.Error().isEmpty()) // the close failed: its last bytes may be lost
        host_.Message(PortwiseTexts::CaptureFailed(capture_.Path(), capture_.Error()));
    ShowCapture();
}

void ConsoleReceiver::ShowCapture() {
    controls_.capture = capture_.Active();
    controls_.captureToolTip = controls_.capture ? PortwiseTexts::CapturingTo(capture_.Path())
                                                 : PortwiseTexts::CaptureToolTip();
}

void ConsoleReceiver::ShowCount() {
    controls_.rxText = PortwiseTexts::RxCount(rxCount_);
}

void ConsoleReceiver::SetPaneColumns(int columns) {
    // An unchanged column count returns early, so no repaint is asked for.
    if (columns == pane_.Columns())
        return;
    pane_.SetColumns(columns);
    host_.Changed(ConsoleChange::Pane);
}

void ConsoleReceiver::HexShowClicked(bool ticked) {
    controls_.hexShow = ticked;
    pane_.SetHexShow(ticked);
    host_.Changed(ConsoleChange::Controls | ConsoleChange::Pane);
}

void ConsoleReceiver::TimeClicked(bool ticked) {
    controls_.timestamps = ticked;
    pane_.SetTimestamps(ticked);
    host_.Changed(ConsoleChange::Controls | ConsoleChange::Pane);
}

void ConsoleReceiver::PauseClicked() {
    pane_.SetPaused(!pane_.Paused());
    controls_.pauseCaption = pane_.Paused() ? PortwiseTexts::Continue() : PortwiseTexts::Pause();
    host_.Changed(ConsoleChange::Controls);
}

void ConsoleReceiver::ClearReceive() {
    pane_.Clear();
    host_.Changed(ConsoleChange::Controls | ConsoleChange::Pane);
}

void ConsoleReceiver::HelpClicked() {
    pane_.ToggleHelp();
    host_.Changed(ConsoleChange::Controls | ConsoleChange::Pane);
}

void ConsoleReceiver::ResetCount() {
    rxCount_ = 0;
    ShowCount();
}

void ConsoleReceiver::CaptureClicked(bool ticked) {
    // Any running capture ends first, so unticking stops it and ticking starts afresh. A new
    // capture starts only with the port open and a file chosen. The suggested name is in the save
    // folder: capture- followed by the date and time, then .bin.
    EndCapture();
    if (ticked && host_.PortOpen()) {
        const QString start = QDir(saveDirectory_)
                                  .filePath(QDateTime::currentDateTime().toString(
                                      QStringLiteral("'capture-'yyyyMMdd-HHmmss'.bin'")));
        if (const auto path = prompts_.ChooseSaveFile(PortwiseTexts::ChooseCaptureFile(), start);
            path && !capture_.Start(*path))
            host_.Message(PortwiseTexts::CaptureFailed(*path, capture_.Error()));
    }
    ShowCapture();
    host_.Changed(ConsoleChange::Controls);
}

// ---- Saving ------------------------------------------------------------------------------

void ConsoleReceiver::SetSaveDirectory(const QString& folder) {
    saveDirectory_ = folder;
    controls_.savePathText = saveDirectory_;
}

void ConsoleReceiver::ModifyFolder() {
    const auto chosen = prompts_.ChooseFolder(PortwiseTexts::ChooseSaveDirectory(), saveDirectory_);
    // A cancelled chooser or an empty answer keeps the folder as it was.
    if (!chosen || chosen->isEmpty())
        return;
    SetSaveDirectory(*chosen);
    host_.Changed(ConsoleChange::Controls);
}

void ConsoleReceiver::Save() {
    const SaveResult r =
        SaveReceivedData(saveDirectory_, pane_.TranscriptForSave(), QDateTime::currentDateTime());
    // On failure the path line stays as it was. On success it shows the saved file for
    // kSaveNoticeMs, then the SavePath timer brings the folder back.
    if (!r.ok) {
        host_.Message(PortwiseTexts::CreateLogFileFailed());
        return;
    }
    controls_.savePathText = PortwiseTexts::SavedOk(r.fileName);
    timers_.Start(ConsoleTimer::SavePath, kSaveNoticeMs);
    host_.Changed(ConsoleChange::Controls);
}

void ConsoleReceiver::ShowSaveFolder() {
    controls_.savePathText = saveDirectory_;
}
