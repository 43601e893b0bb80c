#pragma once
// The receive pane's model: the two transcripts of the received bytes (HEX display form and the
// bytes themselves), pause, the help display, and the displayed lines with the automatic clear
// once the pane shows more than 50 lines. The window's pane is a view of Text().
//
// Character display decodes with the ANSI code page through an incremental decoder, so a
// double-byte character arriving in two reads shows as one. A zero byte shows nothing and the
// bytes after it still show.
//
// Time stamps ("Time"): every line of the character display, and in the HEX display every
// burst (bytes after a quiet gap of more than 20 ms start a new line), begins with the local
// time of its first byte, "[HH:MM:SS.mmm] ". The pane keeps the times of line and burst starts
// whether or not they are shown, so switching the option or the display shows them for what is
// there; Save writes them too (TranscriptForSave).
//
// Qt Core only; used on one thread.

#include "AnsiCodec.h"
#include "PaneLayout.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ReceivePane {
public:
    // Lines above which the next shown byte clears the pane and the transcripts.
    static constexpr int kMaxLines = 50;
    // A display that shows nothing of what arrives (zero bytes, control codes) never fills its
    // lines; the transcripts are cleared all the same once the bytes reach this size.
    static constexpr std::size_t kMaxTranscriptBytes = 1 << 20;

    // A quiet gap longer than this starts a new burst.
    static constexpr qint64 kBurstGapMs = 20;

    ReceivePane(std::string codePage, QString helpText, QString clearLine, int columns = 80);

    // Received bytes that arrived at msecs (since the epoch): each leaves the help display, and
    // unless paused, is appended to both transcripts and the pane (clearing them first when the
    // pane is full).
    void Receive(const uint8_t* data, std::size_t count, qint64 msecs);
    void Receive(uint8_t byte); // one byte, arrived now

    void SetColumns(int columns);
    int Columns() const { return layout_.Columns(); }
    void SetHexShow(bool hex); // shows the transcript of that form
    bool HexShow() const { return hexShow_; }
    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }
    void SetTimestamps(bool on); // shows the times of lines (bursts in HEX) or not
    bool Timestamps() const { return stamps_; }
    void ToggleHelp();
    bool HelpShown() const { return helpShown_; }
    void Clear(); // empties the transcripts and the pane

    const std::string& HexTranscript() const { return hex_; }
    const std::string& CharTranscript() const { return chars_; }
    // The transcript that the HEX Show choice selects.
    const std::string& SelectedTranscript() const { return hexShow_ ? hex_ : chars_; }
    // What Save writes: the selected transcript, with the times when they are shown (in HEX, a
    // burst a line, lines ended by CR LF).
    std::string TranscriptForSave() const;

    QString Text() const { return layout_.Text(); }
    int LineCount() const { return layout_.LineCount(); }
    // Grows with every change of Text(); a view refreshes when it differs from what it showed.
    uint64_t Version() const { return version_; }

private:
    // Where a line (after a line feed) or a burst (after a quiet gap) begins, and when.
    struct Mark {
        std::size_t index; // of the byte in the transcripts
        qint64 msecs;
        bool line;
        bool burst;
    };

    void Relayout(); // the pane from lead_ and the selected transcript
    void AppendShown(uint8_t byte, const Mark* mark);
    void ShowTranscript(); // leaves help and any clearing line
    void ClearTranscripts();
    const QString& Stamp(qint64 msecs); // "[HH:MM:SS.mmm] "

    std::string codePage_;
    QString helpText_;
    QString clearLine_;
    PaneLayout layout_;
    std::unique_ptr<AnsiDecoder> decoder_;
    // For code pages of one byte per character: the character of each byte from 0x80 up
    // (0 where a byte is none), so the common case needs no decoder.
    std::array<char32_t, 128> highBytes_{};
    bool singleByte_ = false;
    bool decoderPending_ = false; // a lead byte waits for its second byte
    std::string hex_;
    std::string chars_;
    std::vector<Mark> marks_; // in index order
    qint64 lastMsecs_ = 0;    // arrival of the last byte in the transcripts
    QString lead_;            // the clearing line of an automatic clear, shown in the pane only
    bool hexShow_ = false;
    bool paused_ = false;
    bool helpShown_ = false;
    bool stamps_ = false;
    bool shownAny_ = false; // the display has shown a byte since it was laid out
    qint64 stampMsecs_ = -1;
    QString stampText_;
    uint64_t version_ = 0;
};
