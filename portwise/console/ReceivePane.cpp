#include "ReceivePane.h"

namespace {
// "%02X " of a byte, without a temporary string.
void HexForm(uint8_t byte, char out[3]) {
    static const char digits[] = "0123456789ABCDEF";
    out[0] = digits[byte >> 4];
    out[1] = digits[byte & 0x0F];
    out[2] = ' ';
}
} // namespace

ReceivePane::ReceivePane(std::string codePage, QString helpText, QString clearLine, int columns)
    : codePage_(std::move(codePage)), helpText_(std::move(helpText)),
      clearLine_(std::move(clearLine)), layout_(columns),
      decoder_(std::make_unique<AnsiDecoder>(codePage_)) {
    singleByte_ = true;
    AnsiDecoder probe(codePage_); // each byte that is a character leaves it as it was
    for (int b = 0x80; b <= 0xFF && singleByte_; ++b) {
        const QString c = QString::fromStdString(probe.Feed(static_cast<unsigned char>(b)));
        if (c.isEmpty())
            singleByte_ = false; // a lead byte: this code page has double-byte characters
        else
            highBytes_[static_cast<std::size_t>(b - 0x80)] = c.toUcs4().value(0);
    }
}

void ReceivePane::Receive(uint8_t byte) {
    if (helpShown_)
        ShowTranscript();
    if (paused_)
        return;
    if (layout_.LineCount() > kMaxLines || chars_.size() >= kMaxTranscriptBytes) {
        hex_.clear();
        chars_.clear();
        lead_ = clearLine_;
        Relayout();
    }
    char form[3];
    HexForm(byte, form);
    hex_.append(form, 3);
    chars_.push_back(static_cast<char>(byte));
    AppendShown(byte);
    ++version_;
}

void ReceivePane::AppendShown(uint8_t byte) {
    if (hexShow_) {
        char form[3];
        HexForm(byte, form);
        for (char c : form)
            layout_.AppendLatin1(c);
        return;
    }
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
    decoder_ = std::make_unique<AnsiDecoder>(codePage_);
    decoderPending_ = false;
    for (char c : chars_)
        AppendShown(static_cast<uint8_t>(c));
    ++version_;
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

void ReceivePane::ToggleHelp() {
    if (helpShown_) {
        ShowTranscript();
        return;
    }
    helpShown_ = true;
    Relayout();
}

void ReceivePane::Clear() {
    hex_.clear();
    chars_.clear();
    helpShown_ = false;
    lead_.clear();
    Relayout();
}
