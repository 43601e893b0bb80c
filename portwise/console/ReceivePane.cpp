#include "ReceivePane.h"

#include "HexCodec.h"

ReceivePane::ReceivePane(std::string codePage, QString helpText, QString clearLine, int columns)
    : codePage_(std::move(codePage)), helpText_(std::move(helpText)),
      clearLine_(std::move(clearLine)), layout_(columns),
      decoder_(std::make_unique<AnsiDecoder>(codePage_)) {}

void ReceivePane::Receive(uint8_t byte) {
    if (helpShown_)
        showTranscript();
    if (paused_)
        return;
    if (layout_.LineCount() > kMaxLines || chars_.size() >= kMaxTranscriptBytes) {
        hex_.clear();
        chars_.clear();
        lead_ = clearLine_;
        relayout();
    }
    hex_ += HexDisplayForm(byte);
    chars_.push_back(static_cast<char>(byte));
    appendShown(byte);
    ++version_;
}

void ReceivePane::appendShown(uint8_t byte) {
    if (hexShow_) {
        const std::string form = HexDisplayForm(byte);
        for (char c : form)
            layout_.AppendLatin1(c);
        return;
    }
    if (byte < 0x80 && !decoderPending_) {
        layout_.AppendLatin1(static_cast<char>(byte));
        return;
    }
    const std::string utf8 = decoder_->Feed(byte);
    decoderPending_ = utf8.empty();
    if (!utf8.empty())
        layout_.Append(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void ReceivePane::relayout() {
    layout_.Reset(layout_.Columns());
    if (helpShown_) {
        layout_.Append(helpText_);
        ++version_;
        return;
    }
    layout_.Append(lead_);
    decoder_ = std::make_unique<AnsiDecoder>(codePage_);
    decoderPending_ = false;
    for (char c : chars_)
        appendShown(static_cast<uint8_t>(c));
    ++version_;
}

void ReceivePane::showTranscript() {
    helpShown_ = false;
    lead_.clear();
    relayout();
}

void ReceivePane::SetColumns(int columns) {
    if (columns == layout_.Columns())
        return;
    layout_.Reset(columns);
    relayout();
}

void ReceivePane::SetHexShow(bool hex) {
    hexShow_ = hex;
    showTranscript();
}

void ReceivePane::ToggleHelp() {
    if (helpShown_) {
        showTranscript();
        return;
    }
    helpShown_ = true;
    relayout();
}

void ReceivePane::Clear() {
    hex_.clear();
    chars_.clear();
    helpShown_ = false;
    lead_.clear();
    relayout();
}
