#include "EscPosInterpreter.h"

#include "AnsiCodec.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

constexpr uint8_t kHT = 0x09, kLF = 0x0A, kDLE = 0x10, kESC = 0x1B, kFS = 0x1C, kGS = 0x1D;
constexpr uint8_t kEOT = 0x04, kENQ = 0x05, kDC4 = 0x14;

constexpr int kNeedMore = 0;
constexpr int kUnknown = -1;

constexpr int kDefaultLineSpacing = 30;
// The paper between the print head and the cutter: what a feed-and-cut moves before cutting.
constexpr int kCutterFeed = 80;
// Raster images larger than this are taken and skipped rather than kept.
constexpr uint32_t kMaxRasterWidthBytes = 256;
constexpr uint32_t kMaxRasterHeight = 4096;
constexpr std::size_t kMaxRasterBytesPerReceipt = 8u << 20;
constexpr int kMaxTabStops = 32;
constexpr int kMaxBarcodeData = 255;
constexpr std::size_t kMaxGbkCache = 1u << 15;

// The length (prefix included) of a fixed-length command, looked up by its code byte in
// (length, codes) pairs; kUnknown when no pair has it.
int FixedLength(uint8_t code, std::initializer_list<std::pair<int, std::string_view>> table) {
    for (const auto& [length, codes] : table)
        if (code != 0 && codes.find(static_cast<char>(code)) != std::string_view::npos)
            return length;
    return kUnknown;
}

// Length of the fixed part of the command in c[0..n) (n >= 2): kNeedMore while the next byte
// decides it, kUnknown for a command this printer does not know. What follows the fixed part
// (image data, barcode text, tab stops...) is Execute's business.
int HeaderLength(const uint8_t* c, std::size_t n) {
    const uint8_t k = c[1];
    const int third = n >= 3 ? c[2] : -1;
    switch (c[0]) {
    case kESC:
        return FixedLength(k, {{2, "@2<LSimvD\x0c"},
                               {3, " !%-3=?EGJMRTUVadertu{"},
                               {4, "$\\cf"},
                               {5, "*&p("},
                               {10, "W"}});
    case kGS:
        if (std::string_view("VkvQ8Cg").find(static_cast<char>(k)) != std::string_view::npos &&
            third < 0)
            return kNeedMore;
        switch (k) {
        case 'V': // GS V m, or GS V m n for the cuts that feed first
            return third == 65 || third == 66 || third == 97 || third == 98 || third == 103 ||
                           third == 104
                       ? 4
                       : 3;
        case 'k': // GS k m d... NUL, or GS k m n d1...dn
            return third >= 65 ? 4 : 3;
        case 'v': // GS v 0 m xL xH yL yH
        case 'Q': // GS Q 0 m xL xH yL yH
            return third == '0' ? 8 : kUnknown;
        case '8': // GS 8 L p1 p2 p3 p4
            return third == 'L' ? 7 : kUnknown;
        case 'C':
            return third == '0' || third == '2' ? 5 : third == '1' ? 9 : kUnknown;
        case 'g':
            return third == '0' || third == '2' ? 6 : kUnknown;
        default:
            return FixedLength(k, {{2, ":c"}, {3, "!/BEHITabfhjrw"}, {4, "$LPW\\*"}, {5, "^z("}});
        }
    case kFS:
        if (k == 'g') // FS g 1 / FS g 2 m a1 a2 a3 a4 nL nH
            return third < 0 ? kNeedMore : third == '1' || third == '2' ? 10 : kUnknown;
        return FixedLength(k, {{2, "&."}, {3, "!-CWq"}, {4, "S?p2"}, {5, "("}});
    case kDLE:
        if (k == kENQ)
            return 3;
        if (k != kEOT && k != kDC4)
            return kUnknown;
        if (third < 0)
            return kNeedMore;
        if (k == kEOT) // DLE EOT n, with a fourth byte for n 7 and 8
            return third == 7 || third == 8 ? 4 : 3;
        return third == 1 || third == 2 ? 5 : third == 7 ? 4 : third == 8 ? 10 : 3;
    default:
        return kUnknown;
    }
}

int Word(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}

// 0/48, 1/49, 2/50 style arguments: the value 0-2, or -1.
int SmallChoice(uint8_t n) {
    if (n <= 2)
        return n;
    if (n >= '0' && n <= '2')
        return n - '0';
    return -1;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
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

// iconv name of an ESC t character code table.
const char* CodeTableName(int n) {
    switch (n) {
    case 2:
        return "CP850";
    case 3:
        return "CP860";
    case 4:
        return "CP863";
    case 5:
        return "CP865";
    case 16:
        return "CP1252";
    case 17:
        return "CP866";
    case 18:
        return "CP852";
    case 19:
        return "CP858";
    default:
        return "CP437";
    }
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
    : config_(config), identity_(identity), status_(status), tabStops_(DefaultTabStops()) {
    config_.paperDots = std::clamp(config_.paperDots, 64, 4096);
    config_.maxLengthDots = std::max(config_.maxLengthDots, 8);
    current_.widthDots = config_.paperDots;
}

EscPosInterpreter::~EscPosInterpreter() = default;

bool EscPosInterpreter::InCommand() const {
    return inCommand_ || payload_ != Payload::None || leadByte_ >= 0;
}

bool EscPosInterpreter::HasContent() const {
    return current_.HasPaper() || lineStarted_ || !current_.kicks.empty() ||
           current_.commands > 0 || current_.unknown > 0;
}

std::size_t EscPosInterpreter::Feed(const uint8_t* data, std::size_t size, std::string& reply) {
    reply_ = &reply;
    std::size_t i = 0;
    while (i < size && !ReceiptEnded()) {
        if (payload_ == Payload::Skip || payload_ == Payload::Raster) {
            // Image data and skipped blocks are taken in runs.
            const std::size_t run =
                static_cast<std::size_t>(std::min<uint64_t>(payloadLeft_, size - i));
            if (payload_ == Payload::Raster && keepRaster_)
                raster_.bits.insert(raster_.bits.end(), data + i, data + i + run);
            i += run;
            payloadLeft_ -= run;
            if (payloadLeft_ == 0)
                FinishPayload();
            continue;
        }
        if (payload_ == Payload::None && !inCommand_ && leadByte_ < 0) {
            // Plain printable ASCII, the bulk of every receipt, goes onto the line in spans.
            std::size_t end = i;
            while (end < size && data[end] >= 0x20 && data[end] < 0x7F)
                ++end;
            if (end > i) {
                i += PlaceAscii(data + i, end - i);
                continue;
            }
        }
        const uint8_t b = data[i++];
        if (payload_ != Payload::None)
            PayloadByte(b);
        else if (inCommand_)
            CommandByte(b);
        else
            TextByte(b);
    }
    reply_ = nullptr;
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
        Tab();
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
        PlaceChar(b, false);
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

void EscPosInterpreter::Execute() {
    ++current_.commands;
    cellsDirty_ = true; // most commands change nothing of the cells, some do
    switch (cmd_[0]) {
    case kESC:
        ExecuteEsc(cmd_.data());
        return;
    case kGS:
        ExecuteGs(cmd_.data());
        return;
    case kFS:
        ExecuteFs(cmd_.data());
        return;
    default:
        ExecuteDle(cmd_.data());
        return;
    }
}

void EscPosInterpreter::Answer(const std::string& bytes) {
    if (reply_)
        reply_->append(bytes);
    current_.replyBytes += bytes.size();
}

void EscPosInterpreter::ExecuteEsc(const uint8_t* c) {
    const uint8_t k = c[1];
    switch (k) {
    case '@':
        Reset();
        return;
    case '!':
        modes_.font = c[2] & 0x01;
        modes_.bold = (c[2] & 0x08) != 0;
        modes_.scaleY = (c[2] & 0x10) ? 2 : 1;
        modes_.scaleX = (c[2] & 0x20) ? 2 : 1;
        modes_.underline = (c[2] & 0x80) ? 1 : 0;
        return;
    case '-':
        if (SmallChoice(c[2]) >= 0)
            modes_.underline = SmallChoice(c[2]);
        return;
    case 'E':
    case 'G':
        modes_.bold = (c[2] & 0x01) != 0;
        return;
    case 'M':
        if (SmallChoice(c[2]) >= 0)
            modes_.font = SmallChoice(c[2]) == 0 ? 0 : 1;
        return;
    case ' ':
        modes_.rightSpacing = c[2];
        return;
    case '2':
        modes_.lineSpacing = kDefaultLineSpacing;
        return;
    case '3':
        modes_.lineSpacing = c[2];
        return;
    case 'a':
        if (SmallChoice(c[2]) >= 0)
            modes_.justification = SmallChoice(c[2]);
        return;
    case 'd':
        PrintLine(c[2] * modes_.lineSpacing);
        return;
    case 'J':
        PrintLine(c[2]);
        return;
    case '$': {
        const int pos = Word(c + 2);
        if (pos <= AreaWidth()) {
            lineX_ = pos;
            lineStarted_ = true;
        }
        return;
    }
    case '\\': {
        const int pos = lineX_ + static_cast<int16_t>(Word(c + 2));
        if (pos >= 0 && pos <= AreaWidth()) {
            lineX_ = pos;
            lineStarted_ = true;
        }
        return;
    }
    case 'p':
        current_.kicks.push_back({(c[2] & 0x01) ? 5 : 2, c[3] * 2, c[4] * 2});
        return;
    case 't':
        modes_.codeTable = c[2];
        return;
    case 'R':
        return; // international character set: this printer has one
    case 'i':
        Cut(CutKind::Full, 0);
        return;
    case 'm':
        Cut(CutKind::Partial, 0);
        return;
    case 'v': {
        uint8_t s = 0;
        TransmitStatus(1, status_, s);
        Answer(std::string(1, static_cast<char>(s)));
        return;
    }
    case 'u':
        Answer(std::string(1, '\0')); // drawer connector: no sensor
        return;
    case 'D':
        tabStops_.clear();
        payload_ = Payload::TabStops;
        payloadLeft_ = kMaxTabStops;
        return;
    case '*': {
        const int columns = Word(c + 3);
        ++current_.skipped;
        Skip(static_cast<uint64_t>(columns) * ((c[2] == 32 || c[2] == 33) ? 3 : 1));
        return;
    }
    case '&':
        ++current_.skipped;
        if (c[3] <= c[4] && c[4] - c[3] < 95) {
            payload_ = Payload::UserChars;
            userCharsLeft_ = c[4] - c[3] + 1;
            userCharHeight_ = c[2];
            payloadLeft_ = 0;
        }
        return;
    case '(':
        ++current_.skipped;
        Skip(Word(c + 3));
        return;
    default:
        ++current_.skipped;
        return;
    }
}

void EscPosInterpreter::ExecuteGs(const uint8_t* c) {
    const uint8_t k = c[1];
    switch (k) {
    case '!':
        modes_.scaleX = ((c[2] >> 4) & 0x07) + 1;
        modes_.scaleY = (c[2] & 0x07) + 1;
        return;
    case 'B':
        modes_.reverse = (c[2] & 0x01) != 0;
        return;
    case 'L': // margins move only at the start of a line
        if (!lineStarted_)
            modes_.leftMargin = Word(c + 2);
        return;
    case 'W':
        if (!lineStarted_)
            modes_.areaWidth = Word(c + 2);
        return;
    case 'V':
        switch (c[2]) {
        case 0:
        case 48:
            Cut(CutKind::Full, 0);
            return;
        case 1:
        case 49:
            Cut(CutKind::Partial, 0);
            return;
        case 65:
        case 97:
        case 103:
            Cut(CutKind::Full, kCutterFeed + c[3]);
            return;
        case 66:
        case 98:
        case 104:
            Cut(CutKind::Partial, kCutterFeed + c[3]);
            return;
        default:
            --current_.commands;
            ++current_.unknown;
            return;
        }
    case 'r': {
        uint8_t s = 0;
        if (TransmitStatus(c[2], status_, s))
            Answer(std::string(1, static_cast<char>(s)));
        return;
    }
    case 'I':
        Answer(IdentityReply(c[2], identity_));
        return;
    case 'v': {
        const uint32_t widthBytes = Word(c + 4), height = Word(c + 6);
        const uint64_t size = static_cast<uint64_t>(widthBytes) * height;
        rasterMode_ = c[3] >= '0' ? c[3] - '0' : c[3];
        keepRaster_ = widthBytes > 0 && height > 0 && widthBytes <= kMaxRasterWidthBytes &&
                      height <= kMaxRasterHeight &&
                      rasterBytesInReceipt_ + size <= kMaxRasterBytesPerReceipt;
        raster_ = RasterMark{};
        raster_.widthBytes = static_cast<uint16_t>(widthBytes);
        raster_.height = static_cast<uint16_t>(std::min<uint32_t>(height, 0xFFFF));
        raster_.scaleX = (rasterMode_ & 0x01) ? 2 : 1;
        raster_.scaleY = (rasterMode_ & 0x02) ? 2 : 1;
        if (keepRaster_)
            raster_.bits.reserve(size);
        payload_ = Payload::Raster;
        payloadLeft_ = size;
        if (size == 0)
            FinishPayload();
        return;
    }
    case '*':
        ++current_.skipped;
        Skip(static_cast<uint64_t>(c[2]) * c[3] * 8);
        return;
    case '(':
        ++current_.skipped;
        Skip(Word(c + 3));
        return;
    case '8':
        ++current_.skipped;
        Skip(static_cast<uint64_t>(c[3]) | (static_cast<uint64_t>(c[4]) << 8) |
             (static_cast<uint64_t>(c[5]) << 16) | (static_cast<uint64_t>(c[6]) << 24));
        return;
    case 'Q':
        ++current_.skipped;
        Skip(static_cast<uint64_t>(Word(c + 4)) * Word(c + 6));
        return;
    case 'k':
        ++current_.skipped;
        if (c[2] >= 65) {
            Skip(c[3]);
        } else {
            payload_ = Payload::UntilNul;
            payloadLeft_ = kMaxBarcodeData;
        }
        return;
    default:
        ++current_.skipped;
        return;
    }
}

void EscPosInterpreter::ExecuteFs(const uint8_t* c) {
    const uint8_t k = c[1];
    switch (k) {
    case '&':
        modes_.chinese = true;
        return;
    case '.':
        modes_.chinese = false;
        return;
    case '!':
        modes_.chineseDoubleWidth = (c[2] & 0x04) != 0;
        modes_.chineseDoubleHeight = (c[2] & 0x08) != 0;
        modes_.chineseUnderline = (c[2] & 0x80) ? 1 : 0;
        return;
    case '-':
        if (SmallChoice(c[2]) >= 0)
            modes_.chineseUnderline = SmallChoice(c[2]);
        return;
    case 'S':
        modes_.chineseLeftSpacing = c[2];
        modes_.chineseRightSpacing = c[3];
        return;
    case 'W':
        modes_.chineseDoubleWidth = modes_.chineseDoubleHeight = (c[2] & 0x01) != 0;
        return;
    case '2':
        ++current_.skipped;
        Skip(72);
        return;
    case 'q':
        ++current_.skipped;
        if (c[2] > 0) {
            payload_ = Payload::NvImages;
            nvImagesLeft_ = c[2];
            nvHeaderLen_ = 0;
            payloadLeft_ = 0;
        }
        return;
    case '(':
        ++current_.skipped;
        Skip(Word(c + 3));
        return;
    case 'g':
        ++current_.skipped;
        if (c[2] == '1')
            Skip(Word(c + 8));
        return;
    default:
        ++current_.skipped;
        return;
    }
}

// The real-time commands.
void EscPosInterpreter::ExecuteDle(const uint8_t* c) {
    const uint8_t k = c[1];
    switch (k) {
    case kEOT: {
        uint8_t s = 0;
        if (RealTimeStatus(c[2], status_, s))
            Answer(std::string(1, static_cast<char>(s)));
        else
            ++current_.skipped;
        return;
    }
    case kDC4:
        if (c[2] == 1) {
            const int ms = std::clamp<int>(c[4], 1, 8) * 100;
            current_.kicks.push_back({c[3] == 1 ? 5 : 2, ms, ms});
        } else {
            ++current_.skipped;
        }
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
    case Payload::UntilNul:
        if (b == 0 || --payloadLeft_ == 0)
            payload_ = Payload::None;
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
            payloadLeft_ =
                static_cast<uint64_t>(Word(nvHeader_.data())) * Word(nvHeader_.data() + 2) * 8;
            if (payloadLeft_ > 0)
                return;
        } else if (--payloadLeft_ > 0) {
            return;
        }
        nvHeaderLen_ = 0;
        if (--nvImagesLeft_ == 0)
            payload_ = Payload::None;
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
}

int EscPosInterpreter::AreaLeft() const {
    return std::clamp(modes_.leftMargin, 0, config_.paperDots - 24);
}

int EscPosInterpreter::AreaWidth() const {
    const int room = config_.paperDots - AreaLeft();
    const int asked = modes_.areaWidth > 0 ? modes_.areaWidth : room;
    return std::clamp(asked, 24, room);
}

void EscPosInterpreter::RefreshCells() {
    areaWidth_ = AreaWidth();
    for (int wide = 0; wide < 2; ++wide) {
        const bool fontB = modes_.font == 1;
        int sx = modes_.scaleX, sy = modes_.scaleY;
        int spacing = modes_.rightSpacing;
        int underline = modes_.underline;
        if (wide) {
            if (modes_.chineseDoubleWidth)
                sx = std::max(sx, 2);
            if (modes_.chineseDoubleHeight)
                sy = std::max(sy, 2);
            spacing = modes_.chineseLeftSpacing + modes_.chineseRightSpacing;
            underline = std::max(underline, modes_.chineseUnderline);
        }
        const int glyphWidth = fontB ? (wide ? 17 : 9) : (wide ? 24 : 12);
        Cell& cell = cells_[wide];
        cell.width = static_cast<uint16_t>((glyphWidth + spacing) * sx);
        cell.height = static_cast<uint16_t>((fontB ? 17 : 24) * sy);
        cell.font = fontB ? 1 : 0;
        cell.flags =
            static_cast<uint8_t>((modes_.bold ? kGlyphBold : 0) |
                                 (modes_.reverse ? kGlyphReverse : 0) | (wide ? kGlyphWide : 0));
        cell.underline = static_cast<uint8_t>(underline);
        cell.scaleX = static_cast<uint8_t>(sx);
        cell.scaleY = static_cast<uint8_t>(sy);
        cell.key =
            static_cast<uint64_t>(cell.width) | static_cast<uint64_t>(cell.height) << 16 |
            static_cast<uint64_t>(cell.font) << 32 | static_cast<uint64_t>(cell.flags) << 40 |
            static_cast<uint64_t>(cell.underline) << 48 | static_cast<uint64_t>(cell.scaleX) << 52 |
            static_cast<uint64_t>(cell.scaleY) << 56;
    }
    cellsDirty_ = false;
}

EscPosInterpreter::PendingRun& EscPosInterpreter::RunFor(const Cell& cell) {
    if (!lineStarted_) {
        lineStarted_ = true;
        lineJustification_ = modes_.justification;
    }
    if (lineRuns_.empty() || lineRuns_.back().key != cell.key || lineRuns_.back().end != lineX_) {
        PendingRun pending;
        pending.key = cell.key;
        pending.end = lineX_;
        TextRun& run = pending.run;
        run.x = static_cast<int16_t>(lineX_);
        run.cellWidth = cell.width;
        run.height = cell.height;
        run.font = cell.font;
        run.flags = cell.flags;
        run.underline = cell.underline;
        run.scaleX = cell.scaleX;
        run.scaleY = cell.scaleY;
        run.first = static_cast<uint32_t>(current_.text.size());
        lineRuns_.push_back(pending);
    }
    return lineRuns_.back();
}

std::size_t EscPosInterpreter::PlaceAscii(const uint8_t* text, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        if (cellsDirty_)
            RefreshCells();
        const Cell& cell = cells_[0];
        if (cell.width > areaWidth_)
            return size; // wider than the whole print area: nothing of it can print
        if (lineX_ + cell.width > areaWidth_) {
            PrintLine(modes_.lineSpacing); // the line is full: it prints, the text wraps
            if (ReceiptEnded()) {
                // The receipt reached its length: one character starts the next one's line,
                // as PlaceChar would have it.
                PlaceChar(text[done], false);
                return done + 1;
            }
        }
        const std::size_t fit = static_cast<std::size_t>((areaWidth_ - lineX_) / cell.width);
        const std::size_t n = std::min(fit, size - done);
        PendingRun& pending = RunFor(cell);
        current_.text.append(reinterpret_cast<const char*>(text + done), n);
        pending.run.count += static_cast<uint32_t>(n);
        lineX_ += static_cast<int>(n) * cell.width;
        pending.end = lineX_;
        done += n;
    }
    return done;
}

void EscPosInterpreter::PlaceChar(char32_t code, bool wide) {
    if (cellsDirty_)
        RefreshCells();
    const Cell& cell = cells_[wide ? 1 : 0];
    if (lineX_ + cell.width > areaWidth_) {
        if (cell.width > areaWidth_)
            return;                    // wider than the whole print area: nothing of it can print
        PrintLine(modes_.lineSpacing); // the line is full: it prints, the character wraps
    }
    PendingRun& pending = RunFor(cell);
    AppendUtf8(current_.text, code);
    ++pending.run.count;
    lineX_ += cell.width;
    pending.end = lineX_;
}

void EscPosInterpreter::Tab() {
    const int column = ((modes_.font == 1 ? 9 : 12) + modes_.rightSpacing) * modes_.scaleX;
    for (int stop : tabStops_) {
        const int pos = stop * column;
        if (pos <= lineX_)
            continue;
        if (pos > AreaWidth())
            return; // past the last tab stop that fits: ignored
        if (!lineStarted_) {
            lineStarted_ = true;
            lineJustification_ = modes_.justification;
        }
        current_.text.append(static_cast<std::size_t>(std::max(1, (pos - lineX_) / column)), ' ');
        lineX_ = pos;
        return;
    }
}

void EscPosInterpreter::PrintLine(int feedDots) {
    int height = 0;
    for (const auto& pending : lineRuns_)
        height = std::max<int>(height, pending.run.height);
    if (lineStarted_) {
        int offset = AreaLeft();
        const int room = std::max(0, AreaWidth() - lineX_);
        if (lineJustification_ == 1)
            offset += room / 2;
        else if (lineJustification_ == 2)
            offset += room;
        for (const auto& pending : lineRuns_) {
            TextRun run = pending.run;
            run.x = static_cast<int16_t>(run.x + offset);
            run.y = y_ + height - run.height;
            // Cells beyond the print head are not printed.
            const int room = config_.paperDots - run.x;
            if (static_cast<int>(run.count * run.cellWidth) > room)
                run.count = room > 0 ? static_cast<uint32_t>(room / run.cellWidth) : 0;
            if (run.count > 0)
                current_.runs.push_back(run);
        }
    }
    current_.text.push_back('\n');
    ++current_.lines;
    lineStart_ = current_.text.size();
    lineRuns_.clear();
    lineX_ = 0;
    lineStarted_ = false;
    Advance(height > 0 ? std::max(feedDots, height) : feedDots);
}

void EscPosInterpreter::Advance(int dots) {
    y_ += std::max(0, dots);
    current_.lengthDots = y_;
    if (y_ >= config_.maxLengthDots && current_.end == ReceiptEnd::Open)
        current_.end = ReceiptEnd::MaxLength;
}

void EscPosInterpreter::Cut(CutKind kind, int feedDots) {
    if (lineStarted_)
        PrintLine(modes_.lineSpacing);
    Advance(feedDots);
    current_.cut = kind;
    current_.end = ReceiptEnd::Cut;
}

void EscPosInterpreter::Raster() {
    if (lineStarted_)
        PrintLine(modes_.lineSpacing);
    const int width = raster_.widthBytes * 8 * raster_.scaleX;
    const int height = raster_.height * raster_.scaleY;
    int x = AreaLeft();
    const int room = std::max(0, AreaWidth() - width);
    if (modes_.justification == 1)
        x += room / 2;
    else if (modes_.justification == 2)
        x += room;
    if (keepRaster_ &&
        raster_.bits.size() == static_cast<std::size_t>(raster_.widthBytes) * raster_.height) {
        raster_.x = static_cast<int16_t>(x);
        raster_.y = y_;
        rasterBytesInReceipt_ += raster_.bits.size();
        current_.text += "[image " + std::to_string(width) + "x" + std::to_string(height) + "]\n";
        ++current_.lines;
        lineStart_ = current_.text.size();
        current_.rasters.push_back(std::move(raster_));
    } else {
        ++current_.skipped;
    }
    raster_ = RasterMark{};
    keepRaster_ = false;
    Advance(height);
}

void EscPosInterpreter::Reset() {
    modes_ = PrintModes{};
    cellsDirty_ = true;
    tabStops_ = DefaultTabStops();
    lineRuns_.clear();
    current_.text.resize(lineStart_); // the buffer's line is dropped
    lineX_ = 0;
    lineStarted_ = false;
}

void EscPosInterpreter::ResetStream() {
    inCommand_ = false;
    cmdLen_ = 0;
    payload_ = Payload::None;
    payloadLeft_ = 0;
    leadByte_ = -1;
    raster_ = RasterMark{};
    keepRaster_ = false;
}

Receipt EscPosInterpreter::TakeReceipt(ReceiptEnd why) {
    // A receipt that reached the length limit leaves its unfinished line to the next one.
    if (current_.end != ReceiptEnd::MaxLength && lineStarted_)
        PrintLine(modes_.lineSpacing);
    if (current_.end == ReceiptEnd::Open)
        current_.end = why;
    Receipt done = std::move(current_);
    current_ = Receipt{};
    current_.widthDots = config_.paperDots;
    // The next receipt is likely as long as this one: no growing a page at a time.
    current_.runs.reserve(done.runs.size());
    current_.text.reserve(done.text.size());
    // An unfinished line (left by the length limit) moves on with its runs.
    current_.text.assign(done.text, lineStart_, std::string::npos);
    done.text.resize(lineStart_);
    for (auto& pending : lineRuns_)
        pending.run.first -= static_cast<uint32_t>(lineStart_);
    lineStart_ = 0;
    y_ = 0;
    rasterBytesInReceipt_ = 0;
    return done;
}

char32_t EscPosInterpreter::DecodeCodePage(uint8_t b) {
    if (codePageFor_ != modes_.codeTable) {
        AnsiDecoder decoder(CodeTableName(modes_.codeTable));
        for (int i = 0; i < 128; ++i)
            codePage_[i] = FirstChar(decoder.Feed(static_cast<unsigned char>(0x80 + i)));
        codePageFor_ = modes_.codeTable;
    }
    return codePage_[b - 0x80];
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
