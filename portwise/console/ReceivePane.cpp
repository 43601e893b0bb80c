/*
 * Keeps the raw received bytes in chars_, their "XX " HEX forms in hex_ (three characters per
 * byte), and the start times of lines and bursts in marks_. It renders one of these into layout_.
 * Receive extends all of them incrementally, while every option change calls Relayout, which
 * rebuilds the layout from the help text or lead_ and replays the transcript with its marks
 * through AppendShown. version_ counts changes so that a view knows when to redraw.
 */
#include "ReceivePane.h"

#include <QDateTime>

namespace {
// "%02X " of a byte, without a temporary string.
void HexForm(uint8_t byte, char out[3]) {
    static const char digits[] = "0123456789ABCDEF";
    out[0] = digits[byte >> 4];
    out[1] = digits[byte & 0x0F];
    out[2] = ' ';
}

QString StampText(qint64 msecs) {
    return QLatin1Char('[') +
           QDateTime::fromMSecsSinceEpoch(msecs).toString(QStringLiteral("HH:mm:ss.zzz")) +
           QStringLiteral("] ");
}
} // namespace

ReceivePane::ReceivePane(std::string codePage, QString helpText, QString clearLine, int columns)
    : codePage_(std::move(codePage)), helpText_(std::move(helpText)),
      clearLine_(std::move(clearLine)), layout_(columns),
      decoder_(std::make_unique<AnsiDecoder>(codePage_)) {
    singleByte_ = true;
    AnsiDecoder probe(codePage_); // each byte that is a character leaves it as it was
    // Each byte from 0x80 to 0xFF goes to a fresh decoder. One empty result marks the code page as
    // double-byte and abandons the table; otherwise each byte's first code point is stored for
    // AppendShown.
    for (int b = 0x80; b <= 0xFF && singleByte_; ++b) {
        const QString c = QString::fromStdString(probe.Feed(static_cast<unsigned char>(b)));
        if (c.isEmpty())
            singleByte_ = false; // a lead byte: this code page has double-byte characters
        else
            highBytes_[static_cast<std::size_t>(b - 0x80)] = c.toUcs4().value(0);
    }
}

void ReceivePane::Receive(uint8_t byte) {
    Receive(&byte, 1, QDateTime::currentMSecsSinceEpoch());
}

void ReceivePane::Receive(const uint8_t* data, std::size_t count, qint64 msecs) {
    if (count == 0)
        return;
    // Any data, even while paused, dismisses the help display.
    if (helpShown_)
        ShowTranscript();
    if (paused_)
        return;
    // The transcripts take the read's bytes in one piece at the end: from `from` on, after the
    // last automatic clear within it.
    std::size_t from = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // index is where byte i will sit in the transcripts, counted from `from`. After a clear at
        // i=4, chars_ is empty, so byte 6 gets index 2.
        const std::size_t index = chars_.size() + (i - from);
        // The check runs before each byte, so the pane is cleared once it already holds more than
        // kMaxLines lines. The clearing line becomes lead_, and Relayout shows it alone.
        if (layout_.LineCount() > kMaxLines || index >= kMaxTranscriptBytes) {
            ClearTranscripts();
            from = i;
            lead_ = clearLine_;
            Relayout();
        }
        const uint8_t byte = data[i];
        const bool first = i == from && chars_.empty();
        // The byte before is the previous one in this read, or the transcript's last byte for the
        // read's first byte. The 0 case only occurs when first is already true.
        const uint8_t before = i > from ? data[i - 1] : first ? 0 : chars_.back();
        // The bytes of one read arrived together: only the first may follow a quiet gap.
        const bool line = first || before == '\n';
        // Within a read, only the first byte can start a burst, and only after more than
        // kBurstGapMs of quiet since the last read; an empty transcript also starts one.
        const bool burst = first || (i == 0 && msecs - lastMsecs_ > kBurstGapMs);
        const Mark* mark = nullptr;
        if (line || burst) {
            marks_.push_back({chars_.size() + (i - from), msecs, line, burst});
            mark = &marks_.back();
        }
        AppendShown(byte, mark);
    }
    const std::size_t n = count - from;
    chars_.append(reinterpret_cast<const char*>(data + from), n);
    const std::size_t hexAt = hex_.size();
    hex_.resize(hexAt + 3 * n);
    for (std::size_t i = 0; i < n; ++i)
        HexForm(data[from + i], &hex_[hexAt + 3 * i]);
    lastMsecs_ = msecs;
    ++version_;
}

const QString& ReceivePane::Stamp(qint64 msecs) {
    if (msecs != stampMsecs_) {
        stampMsecs_ = msecs;
        stampText_ = StampText(msecs);
    }
    return stampText_;
}

void ReceivePane::AppendShown(uint8_t byte, const Mark* mark) {
    // In HEX, only bursts get a stamp, each after a newline unless nothing has been shown yet. In
    // character mode, lines get one, since the line feed already ended the previous line.
    if (stamps_ && mark && (hexShow_ ? mark->burst : mark->line)) {
        if (hexShow_ && shownAny_)
            layout_.AppendLatin1('\n');
        layout_.Append(Stamp(mark->msecs));
    }
    shownAny_ = true;
    if (hexShow_) {
        char form[3];
        HexForm(byte, form);
        layout_.AppendHex(form);
        return;
    }
    // ASCII bytes skip the decoder unless a lead byte is waiting; then the byte is its trail byte
    // and must go to the decoder.
    if (byte < 0x80 && !decoderPending_) {
        layout_.AppendLatin1(static_cast<char>(byte));
        return;
    }
    if (singleByte_) {
        layout_.AppendChar(highBytes_[byte - 0x80u]);
        return;
    }
    const std::string utf8 = decoder_->Feed(byte);
    decoderPending_ = utf8.empty();
    if (!utf8.empty())
        layout_.Append(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void ReceivePane::Relayout() {
    layout_.Reset(layout_.Columns());
    if (helpShown_) {
        layout_.Append(helpText_);
        ++version_;
        return;
    }
    layout_.Append(lead_);
    // A fresh decoder, so that a lead byte left from the earlier layout does not pair with the
    // first replayed byte.
    decoder_ = std::make_unique<AnsiDecoder>(codePage_);
    decoderPending_ = false;
    shownAny_ = false;
    auto m = marks_.cbegin();
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        const Mark* mark = nullptr;
        if (m != marks_.cend() && m->index == i)
            mark = &*m++;
        AppendShown(static_cast<uint8_t>(chars_[i]), mark);
    }
    ++version_;
}

std::string ReceivePane::TranscriptForSave() const {
    if (!stamps_)
        return SelectedTranscript();
    std::string out;
    out.reserve(SelectedTranscript().size() + marks_.size() * 20);
    auto m = marks_.cbegin();
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        if (m != marks_.cend() && m->index == i) {
            // The same stamp rule as AppendShown, but HEX bursts are separated by CR LF, giving
            // one burst per line in the saved text.
            if (hexShow_ ? m->burst : m->line) {
                if (hexShow_ && i > 0)
                    out += "\r\n";
                out += StampText(m->msecs).toStdString();
            }
            ++m;
        }
        if (hexShow_)
            out.append(hex_, i * 3, 3);
        else
            out.push_back(chars_[i]);
    }
    return out;
}

void ReceivePane::ClearTranscripts() {
    hex_.clear();
    chars_.clear();
    marks_.clear();
}

void ReceivePane::ShowTranscript() {
    helpShown_ = false;
    lead_.clear();
    Relayout();
}

void ReceivePane::SetColumns(int columns) {
    if (columns == layout_.Columns())
        return;
    layout_.Reset(columns);
    Relayout();
}

void ReceivePane::SetHexShow(bool hex) {
    hexShow_ = hex;
    ShowTranscript();
}

void ReceivePane::SetTimestamps(bool on) {
    if (stamps_ == on)
        return;
    stamps_ = on;
    Relayout();
}

void ReceivePane::ToggleHelp() {
    if (helpShown_) {
        ShowTranscript();
        return;
    }
    helpShown_ = true;
    Relayout();
}

void ReceivePane::Clear() {
    ClearTranscripts();
    helpShown_ = false;
    lead_.clear();
    Relayout();
}
