#include "TextReceipt.h"

#include "EscPosWriter.h"

#include <algorithm>
#include <limits>

namespace {
constexpr double kLinesPerMm = 6 / 25.4; // the printers' default line spacing, 1/6 inch
constexpr std::size_t kFlushBytes = 4096;
// No run of blank lines is longer than the longest page the PPD offers (3276 mm): more could
// never be on one receipt, and would only cost time, memory and paper.
constexpr uint64_t kMaxBlankLines = static_cast<uint64_t>(3276 * kLinesPerMm);
} // namespace

TextReceipt::TextReceipt(const DriverSettings& settings, PrinterOutput& out, ReceiptJob& job)
    : settings_(settings), out_(out), job_(job),
      maxBlankLines_(settings.blankGapMm < 0
                         ? std::numeric_limits<uint64_t>::max()
                         : static_cast<uint64_t>(settings.blankGapMm * kLinesPerMm)) {}

void TextReceipt::Begin() {
    std::string& b = out_.Buffer();
    // A printer that starts in double-byte mode would read code page bytes as GBK.
    EscPos::ChineseOff(b);
    EscPos::CodeTable(b, settings_.codeTable);
    if (settings_.fontB)
        EscPos::Font(b, 1);
}

void TextReceipt::Blanks(uint64_t n) {
    out_.Buffer().append(std::min(n, kMaxBlankLines), '\n');
}

void TextReceipt::Line(const std::vector<TextCell>& cells) {
    if (cells.empty()) {
        ++pendingBlanks_;
        return;
    }
    if (printed_)
        Blanks(std::min(pendingBlanks_, maxBlankLines_));
    else if (!settings_.trimTop)
        Blanks(pendingBlanks_);
    pendingBlanks_ = 0;
    std::string& b = out_.Buffer();
    for (const TextCell& c : cells) {
        if (c.ch.kind == PrinterChar::DoubleByte && !chinese_) {
            EscPos::ChineseOn(b);
            chinese_ = true;
        } else if (c.ch.kind == PrinterChar::CodePage && chinese_) {
            EscPos::ChineseOff(b);
            chinese_ = false;
        }
        b.append(c.ch.bytes, c.ch.kind == PrinterChar::DoubleByte ? 2 : 1);
    }
    b.push_back('\n');
    printed_ = true;
    ++lines_;
    if (b.size() >= kFlushBytes)
        out_.Flush();
}

void TextReceipt::EndEarly() {
    // The next job, raw ESC/POS too, must not find the printer in double-byte mode.
    if (chinese_) {
        EscPos::ChineseOff(out_.Buffer());
        chinese_ = false;
    }
    out_.Flush();
}

bool TextReceipt::EndPage() {
    if (!settings_.trimBottom && (printed_ || !settings_.trimTop)) {
        Blanks(pendingBlanks_);
        printed_ = printed_ || pendingBlanks_ > 0;
    }
    pendingBlanks_ = 0;
    if (chinese_) {
        EscPos::ChineseOff(out_.Buffer());
        chinese_ = false;
    }
    const bool printed = printed_;
    job_.EndPage(printed);
    printed_ = false;
    out_.Flush();
    return printed;
}
