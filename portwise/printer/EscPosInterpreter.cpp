#include "EscPosInterpreter.h"

#include "AnsiCodec.h"
#include "EscPosCommandLength.h"
#include "LineLayout.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using namespace EscPos;

constexpr std::size_t kMaxGbkCache = 1u << 15;

// Printable ASCII: 0x20 to 0x7E.
constexpr uint8_t kFirstPrintable = 0x20, kPastPrintable = 0x7F;

bool IsPrintable(uint8_t b) {
    return b >= kFirstPrintable && b < kPastPrintable;
}

// How many bytes from data on are printable ASCII. Eight at a time, as plain text is most of
// every receipt: a byte below the first printable one sets its high bit when that is
// subtracted, one from kPastPrintable up sets it when the difference to 0x80 is added, or has
// it set already (a borrow or a carry only follows such a byte, so a word without one passes).
std::size_t PrintableSpan(const uint8_t* data, std::size_t size) {
    constexpr uint64_t kEachByte = 0x0101010101010101ull;
    constexpr uint64_t kHighBit = 0x80;
    std::size_t n = 0;
    for (; n + sizeof(uint64_t) <= size; n += sizeof(uint64_t)) {
        uint64_t x;
        std::memcpy(&x, data + n, sizeof x);
        const uint64_t below = (x - kFirstPrintable * kEachByte) & ~x;
        const uint64_t above = (x + (kHighBit - kPastPrintable) * kEachByte) | x;
        if (((below | above) & kHighBit * kEachByte) != 0)
            break;
    }
    while (n < size && IsPrintable(data[n]))
        ++n;
    return n;
}

// The first character of UTF-8 text; '?' for none or U+FFFD.
char32_t FirstChar(const std::string& s) {
    if (s.empty())
        return U'?';
    const auto* u = reinterpret_cast<const unsigned char*>(s.data());
    char32_t c = u[0];
    std::size_t extra = 0;
    if (c >= 0xF0) {
        c &= 0x07;
        extra = 3;
    } else if (c >= 0xE0) {
        c &= 0x0F;
        extra = 2;
    } else if (c >= 0xC0) {
        c &= 0x1F;
        extra = 1;
    } else if (c >= 0x80) {
        return U'?';
    }
    if (s.size() <= extra)
        return U'?';
    for (std::size_t i = 1; i <= extra; ++i)
        c = (c << 6) | (u[i] & 0x3F);
    return c == 0xFFFD ? U'?' : c;
}

InterpreterConfig Sane(InterpreterConfig config) {
    config.paperDots = std::clamp(config.paperDots, 64, 4096);
    config.maxLengthDots = std::max(config.maxLengthDots, 8);
    return config;
}

std::vector<int> DefaultTabStops() {
    std::vector<int> stops;
    for (int c = 8; c <= 256; c += 8)
        stops.push_back(c);
    return stops;
}

} // namespace

EscPosInterpreter::EscPosInterpreter(const InterpreterConfig& config,
                                     const PrinterIdentity& identity, const PrinterStatus& status)
    : config_(Sane(config)), identity_(identity), status_(status), tabStops_(DefaultTabStops()) {
    current_.widthDots = config_.paperDots;
}

EscPosInterpreter::~EscPosInterpreter() = default;

bool EscPosInterpreter::InCommand() const {
    return inCommand_ || payload_ != Payload::None || leadByte_ >= 0;
}

bool EscPosInterpreter::OnlyPaperFed() const {
    return current_.lengthDots > 0 && current_.runs.empty() && current_.rasters.empty() &&
           !line_.HasMarks() && current_.cut == CutKind::None && current_.kickCount == 0 &&
           current_.replyBytes == 0;
}

std::size_t EscPosInterpreter::Feed(const uint8_t* data, std::size_t size, std::string& reply) {
    reply_ = &reply;
    std::size_t i = 0;
    while (i < size && !ReceiptEnded()) {
        // Up to the end of the next real-time command (unless these bytes were scanned when
        // they arrived), then the command acts: in the order of the stream.
        RealTimeCommand command;
        bool complete = false;
        std::size_t segment = size - i;
        if (scannedAhead_ > 0)
            segment = static_cast<std::size_t>(std::min<uint64_t>(scannedAhead_, segment));
        else
            segment = scanner_.Next(data + i, segment, command, complete);
        const std::size_t used = Interpret(data + i, segment);
        if (scannedAhead_ > 0)
            scannedAhead_ -= used;
        else
            scannedAhead_ = segment - used; // the receipt ended first: the rest was scanned
        i += used;
        if (complete)
            RealTime(command); // it has arrived, whether this receipt took it or the next
    }
    reply_ = nullptr;
    return i;
}

void EscPosInterpreter::Arrived(const uint8_t* data, std::size_t size, std::string& reply) {
    reply_ = &reply;
    for (std::size_t i = 0; i < size;) {
        RealTimeCommand command;
        bool complete = false;
        i += scanner_.Next(data + i, size - i, command, complete);
        if (complete)
            RealTime(command);
    }
    scannedAhead_ += size;
    reply_ = nullptr;
}

void EscPosInterpreter::StatusChanged(std::string& reply) {
    const int watched = AutoStatusWatched(status_, autoStatus_);
    if (autoStatus_ == 0 || watched == autoStatusSent_)
        return;
    reply_ = &reply;
    SendAutoStatus();
    reply_ = nullptr;
}

void EscPosInterpreter::SendAutoStatus() {
    autoStatusSent_ = AutoStatusWatched(status_, autoStatus_);
    Answer(AutoStatusBlock(status_));
}

std::size_t EscPosInterpreter::Interpret(const uint8_t* data, std::size_t size) {
    std::size_t i = 0;
    while (i < size && !ReceiptEnded()) {
        if (payload_ == Payload::Skip || payload_ == Payload::Raster ||
            payload_ == Payload::Collect) {
            // Image data and skipped blocks are taken in runs.
            const std::size_t run =
                static_cast<std::size_t>(std::min<uint64_t>(payloadLeft_, size - i));
            if (payload_ == Payload::Raster && keepRaster_)
                raster_.bits.insert(raster_.bits.end(), data + i, data + i + run);
            if (payload_ == Payload::Collect)
                collected_.insert(collected_.end(), data + i, data + i + run);
            i += run;
            payloadLeft_ -= run;
            if (payloadLeft_ == 0)
                FinishPayload();
            continue;
        }
        const bool plainText = payload_ == Payload::None && !inCommand_ && leadByte_ < 0;
        if (plainText && IsPrintable(data[i])) {
            // Plain printable ASCII, the bulk of every receipt, goes onto the line in spans.
            std::size_t end = i + 1 + PrintableSpan(data + i + 1, size - i - 1);
            if (ReplacesAnyAscii(modes_.internationalSet)) {
                // A national character set takes the characters it replaces one by one.
                std::size_t plain = i;
                while (plain < end &&
                       InternationalCharacter(modes_.internationalSet, data[plain]) == data[plain])
                    ++plain;
                end = plain;
            }
            if (end > i) {
                i += PlaceAscii(data + i, end - i);
                continue;
            }
        }
        if (plainText && data[i] == kLF) { // the byte that follows nearly every span
            ++i;
            PrintLine(modes_.lineSpacing);
            continue;
        }
        const uint8_t b = data[i++];
        if (payload_ != Payload::None)
            PayloadByte(b);
        else if (inCommand_)
            CommandByte(b);
        else
            TextByte(b);
    }
    return i;
}

void EscPosInterpreter::TextByte(uint8_t b) {
    if (leadByte_ >= 0) {
        const auto lead = static_cast<uint8_t>(leadByte_);
        leadByte_ = -1;
        if (b >= 0x40 && b <= 0xFE && b != 0x7F) {
            PlaceChar(DecodeGbk(lead, b), true);
            return;
        }
        PlaceChar(U'?', false); // a lead byte without its second half
    }
    switch (b) {
    case kLF:
        PrintLine(modes_.lineSpacing);
        return;
    case kHT:
        line_.Tab(tabStops_);
        return;
    case kESC:
    case kGS:
    case kFS:
    case kDLE:
        StartCommand(b);
        return;
    default:
        break;
    }
    if (b < 0x20 || b == 0x7F)
        return; // CR (no automatic line feed), NUL padding and other controls print nothing
    if (b < 0x80)
        PlaceChar(InternationalCharacter(modes_.internationalSet, b), false);
    else if (modes_.chinese && b >= 0x81 && b <= 0xFE)
        leadByte_ = b;
    else
        PlaceChar(DecodeCodePage(b), false);
}

void EscPosInterpreter::StartCommand(uint8_t prefix) {
    cmd_[0] = prefix;
    cmdLen_ = 1;
    inCommand_ = true;
}

void EscPosInterpreter::CommandByte(uint8_t b) {
    cmd_[cmdLen_++] = b;
    const int need = HeaderLength(cmd_.data(), cmdLen_);
    if (need == kNeedMore || (need > 0 && cmdLen_ < static_cast<std::size_t>(need)))
        return;
    inCommand_ = false;
    if (need == kUnknown) {
        if (cmd_[0] == kDLE && cmdLen_ == 2) {
            TextByte(b); // DLE starts no command here: the byte after it is plain data
            return;
        }
        ++current_.unknown; // the prefix and its code are dropped
        return;
    }
    Execute();
}

void EscPosInterpreter::Skip(uint64_t n) {
    if (n > 0) {
        payload_ = Payload::Skip;
        payloadLeft_ = n;
    }
}

void EscPosInterpreter::Answer(const std::string& bytes) {
    if (reply_)
        reply_->append(bytes);
    current_.replyBytes += bytes.size();
}

void EscPosInterpreter::RealTime(const RealTimeCommand& command) {
    const uint8_t* c = command.bytes.data();
    switch (c[1]) {
    case kEOT: {
        uint8_t s = 0;
        if (!RealTimeStatus(c[2], status_, s)) {
            ++current_.skipped;
            return;
        }
        ++current_.commands;
        Answer(std::string(1, static_cast<char>(s)));
        return;
    }
    case kDC4:
        if (c[2] == 1 && !pulseDisabled_) {
            ++current_.commands;
            const int ms = std::clamp<int>(c[4], 1, 8) * 100;
            current_.AddKick({c[3] == 1 ? 5 : 2, ms, ms});
            return;
        }
        ++current_.skipped;
        return;
    default:
        ++current_.skipped; // DLE ENQ: nothing to recover from
        return;
    }
}

void EscPosInterpreter::PayloadByte(uint8_t b) {
    switch (payload_) {
    case Payload::TabStops:
        if (b == 0) {
            payload_ = Payload::None;
            return;
        }
        if (tabStops_.empty() || b > tabStops_.back())
            tabStops_.push_back(b);
        if (--payloadLeft_ == 0)
            payload_ = Payload::None;
        return;
    case Payload::UntilNul: // barcode data
        if (b != 0)
            collected_.push_back(b);
        if (b == 0 || --payloadLeft_ == 0) {
            payload_ = Payload::None;
            Collected(Collector::Barcode);
        }
        return;
    case Payload::UserChars:
        if (payloadLeft_ == 0) { // the width byte of the next character
            payloadLeft_ = static_cast<uint64_t>(userCharHeight_) * b;
        } else {
            --payloadLeft_;
        }
        if (payloadLeft_ == 0 && --userCharsLeft_ == 0)
            payload_ = Payload::None;
        return;
    case Payload::NvImages:
        if (nvHeaderLen_ < 4) {
            nvHeader_[nvHeaderLen_++] = b;
            if (nvHeaderLen_ < 4)
                return;
            collected_.clear();
            payloadLeft_ =
                static_cast<uint64_t>(Word(nvHeader_.data())) * Word(nvHeader_.data() + 2) * 8;
            if (payloadLeft_ > 0)
                return;
        } else {
            if (nvPendingBytes_ + collected_.size() < GraphicsMemory::kStoreBytes)
                collected_.push_back(b);
            if (--payloadLeft_ > 0)
                return;
        }
        NvBitImageDone();
        return;
    default:
        payload_ = Payload::None;
        return;
    }
}

void EscPosInterpreter::FinishPayload() {
    const Payload done = payload_;
    payload_ = Payload::None;
    payloadLeft_ = 0;
    if (done == Payload::Raster)
        Raster();
    else if (done == Payload::Collect)
        Collected(collectFor_);
}

void EscPosInterpreter::Ignored() {
    --current_.commands;
    ++current_.skipped;
}

std::size_t EscPosInterpreter::PlaceAscii(const uint8_t* text, std::size_t size) {
    std::size_t done = line_.PlaceAscii(text, size);
    while (done < size) {
        PrintLine(modes_.lineSpacing); // the line is full: it prints, the text wraps
        if (ReceiptEnded()) {
            // The receipt reached its length: one character starts the next one's line,
            // as PlaceChar would have it.
            PlaceChar(text[done], false);
            return done + 1;
        }
        done += line_.PlaceAscii(text + done, size - done);
    }
    return done;
}

void EscPosInterpreter::PlaceChar(char32_t code, bool wide) {
    if (line_.PlaceChar(code, wide))
        return;
    PrintLine(modes_.lineSpacing); // the line is full: it prints, the character wraps
    line_.PlaceChar(code, wide);
}

void EscPosInterpreter::PrintLine(int feedDots) {
    if (!line_.HasMarks() && feedDots <= 0) {
        line_.Clear(); // nothing to print and no paper to move: no line at all
        return;
    }
    const int height = line_.Print(y_, current_);
    Advance(height > 0 ? std::max(feedDots, height) : feedDots);
}

void EscPosInterpreter::Advance(int dots) {
    y_ += std::max(0, dots);
    current_.lengthDots = y_;
    if (y_ >= config_.maxLengthDots && current_.end == ReceiptEnd::Open)
        current_.end = ReceiptEnd::MaxLength;
}

void EscPosInterpreter::Cut(CutKind kind, int feedDots) {
    if (line_.Started())
        PrintLine(modes_.lineSpacing);
    Advance(feedDots);
    current_.cut = kind;
    current_.end = ReceiptEnd::Cut;
}

void EscPosInterpreter::Raster() {
    if (keepRaster_ &&
        raster_.bits.size() == static_cast<std::size_t>(raster_.widthBytes) * raster_.height) {
        Picture picture;
        picture.width = raster_.widthBytes * 8 * raster_.scaleX;
        picture.mark = std::move(raster_);
        PrintPicture(std::move(picture), "");
    } else {
        if (line_.Started())
            PrintLine(modes_.lineSpacing);
        Ignored();
        Advance(raster_.height * raster_.scaleY);
    }
    raster_ = RasterMark{};
    keepRaster_ = false;
}

void EscPosInterpreter::Reset() {
    modes_ = PrintModes{};
    tabStops_ = DefaultTabStops();
    line_.Clear();
    graphics_.ClearBuffer();
    twoD_.Reset();
}

void EscPosInterpreter::ResetStream(bool arrivalsToo) {
    if (arrivalsToo) {
        scanner_.Reset();
        scannedAhead_ = 0;
    }
    inCommand_ = false;
    cmdLen_ = 0;
    payload_ = Payload::None;
    payloadLeft_ = 0;
    leadByte_ = -1;
    raster_ = RasterMark{};
    keepRaster_ = false;
    collected_.clear();
}

Receipt EscPosInterpreter::TakeReceipt(ReceiptEnd why) {
    // A receipt that reached the length limit leaves its unfinished line to the next one.
    if (current_.end != ReceiptEnd::MaxLength && line_.Started())
        PrintLine(modes_.lineSpacing);
    if (current_.end == ReceiptEnd::Open)
        current_.end = why;
    Receipt done = std::move(current_);
    current_ = Receipt{};
    current_.widthDots = config_.paperDots;
    // The text and runs grow line by line: their memory stays for the next receipt (no growing
    // a page at a time again), and this one leaves with copies of its own size.
    current_.text.swap(done.text);
    current_.runs.swap(done.runs);
    done.text = current_.text;
    done.runs = current_.runs;
    current_.text.clear();
    current_.runs.clear();
    y_ = 0; // an unfinished line (left by the length limit) waits in the line buffer
    rasterBytesInReceipt_ = 0;
    lastPictureLine_ = std::string::npos; // the next receipt's bands join nothing of this one
    return done;
}

char32_t EscPosInterpreter::DecodeCodePage(uint8_t b) {
    const int page = modes_.codeTable;
    if (!CodePage::Known(page)) {
        // Shown as such, never as another page's character.
        auto& pages = current_.unknownPages;
        auto it = std::find_if(pages.begin(), pages.end(),
                               [page](const auto& entry) { return entry.first == page; });
        if (it != pages.end())
            ++it->second;
        else if (pages.size() < kListedPages)
            pages.emplace_back(page, 1);
    }
    return codePage_.Decode(page, b);
}

char32_t EscPosInterpreter::DecodeGbk(uint8_t lead, uint8_t trail) {
    const uint16_t key = static_cast<uint16_t>((lead << 8) | trail);
    if (auto it = gbkCache_.find(key); it != gbkCache_.end())
        return it->second;
    // A fresh decoder for each pair, so an invalid pair leaves nothing behind for the next.
    AnsiDecoder decoder("CP936");
    std::string utf8 = decoder.Feed(lead);
    utf8 += decoder.Feed(trail);
    const char32_t c = FirstChar(utf8);
    if (gbkCache_.size() < kMaxGbkCache)
        gbkCache_.emplace(key, c);
    return c;
}
