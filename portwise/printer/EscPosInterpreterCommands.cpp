// The interpreter's commands: what each ESC, GS and FS command does to the modes, the line,
// the paper and the answers.

#include "EscPosInterpreter.h"

#include "EscPosCommandLength.h"

#include <algorithm>

using namespace EscPos;

namespace {

// The spacing ESC 2 restores; ESC d multiplies the current spacing by its count, so after ESC 2 an
// ESC d 3 feeds 3 × 30 = 90 dots.
constexpr int kDefaultLineSpacing = 30;
// The paper between the print head and the cutter: what a feed-and-cut moves before cutting.
constexpr int kCutterFeed = 80;
// Raster images larger than this are taken and skipped rather than kept.
constexpr uint32_t kMaxRasterWidthBytes = 256;
// Together with the width limit, one kept raster is at most 256 × 4096 = 1 MiB, an eighth of a
// receipt's picture budget.
constexpr uint32_t kMaxRasterHeight = 4096;
// ESC D reads at most this many column bytes as tab stops.
constexpr int kMaxTabStops = 32;
// The NUL-terminated GS k form stops collecting after this many bytes.
constexpr int kMaxBarcodeData = 255;

// 0/48, 1/49, 2/50 style arguments: the value 0-2, or -1.
int SmallChoice(uint8_t n) {
    if (n <= 2)
        return n;
    if (n >= '0' && n <= '2')
        return n - '0';
    return -1;
}

} // namespace

// cmd_ holds the whole command with its prefix byte first. The command is counted before dispatch,
// and the handlers subtract it again where it did nothing.
void EscPosInterpreter::Execute() {
    ++current_.commands;
    line_.ModesChanged(); // most commands change nothing of the cells, some do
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
        // Neither ESC, GS nor FS leads this command, so the count added above is taken back.
        --current_.commands; // a real-time command: it acted, and was counted, on arrival
        return;
    }
}

void EscPosInterpreter::ExecuteEsc(const uint8_t* c) {
    const uint8_t k = c[1];
    switch (k) {
    case '@':
        Reset();
        return;
    case '!':
        // ESC ! takes one bit per mode. For example, 0x38 gives bold, double height and double
        // width in font 0.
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
        // ESC d n feeds n lines at the current spacing, while ESC J n below feeds exactly n dots.
        PrintLine(c[2] * modes_.lineSpacing);
        return;
    case 'J':
        PrintLine(c[2]);
        return;
    case '$':
        line_.MoveTo(Word(c + 2));
        return;
    case '\\':
        // The relative move is signed, so the word 0xFFF6 moves the position back 10 dots.
        line_.MoveBy(static_cast<int16_t>(Word(c + 2)));
        return;
    case 'p':
        // Bit 0 of m picks pin 5 or pin 2, and both times are doubled. For example, ESC p 0 25 250
        // records {2, 50, 500}.
        current_.AddKick({(c[2] & 0x01) ? 5 : 2, c[3] * 2, c[4] * 2});
        return;
    case 't':
        modes_.codeTable = c[2];
        return;
    case 'R':
        modes_.internationalSet = c[2];
        return;
    case 'i':
        Cut(CutKind::Full, 0);
        return;
    case 'm':
        Cut(CutKind::Partial, 0);
        return;
    case 'v': {
        uint8_t s = 0;
        // ESC v always answers one byte, the status TransmitStatus gives for type 1, whether or
        // not it reports success.
        TransmitStatus(1, status_, s);
        Answer(std::string(1, static_cast<char>(s)));
        return;
    }
    case 'u':
        Answer(std::string(1, '\0')); // drawer connector: no sensor
        return;
    case 'D':
        // The stops are cleared first, so an ESC D with no columns leaves no tab stops.
        tabStops_.clear();
        payload_ = Payload::TabStops;
        payloadLeft_ = kMaxTabStops;
        return;
    case '*': { // bit image: 8-dot (m 0, 1) or 24-dot (m 32, 33) columns
        // An 8-dot mode brings one byte per column and a 24-dot mode three. For example, m 33 with
        // 200 columns collects 600 bytes.
        const int columns = Word(c + 3);
        const bool tall = c[2] == 32 || c[2] == 33;
        bitImageMode_ = c[2];
        bitImageColumns_ = columns;
        StartCollect(Collector::BitImage, static_cast<uint64_t>(columns) * (tall ? 3 : 1));
        if (c[2] != 0 && c[2] != 1 && !tall)
            Ignored(); // taken by its length and dropped
        return;
    }
    case '&':
        Ignored();
        // Characters c1 to c2 are accepted only in order and at most 95 at a time; 32 to 126 is
        // exactly 95. Otherwise the command ends here with no data taken. payloadLeft_ starts at 0
        // because each character's size comes from the payload itself.
        if (c[3] <= c[4] && c[4] - c[3] < 95) {
            payload_ = Payload::UserChars;
            userCharsLeft_ = c[4] - c[3] + 1;
            userCharHeight_ = c[2];
            payloadLeft_ = 0;
        }
        return;
    case '(':
        Ignored();
        Skip(Word(c + 3));
        return;
    default:
        Ignored();
        return;
    }
}

void EscPosInterpreter::ExecuteGs(const uint8_t* c) {
    const uint8_t k = c[1];
    switch (k) {
    case '!':
        // The high nibble gives the width and the low nibble the height, each 1 to 8. For example,
        // 0x11 gives 2 × 2 and 0x77 gives 8 × 8.
        modes_.scaleX = ((c[2] >> 4) & 0x07) + 1;
        modes_.scaleY = (c[2] & 0x07) + 1;
        return;
    case 'B':
        modes_.reverse = (c[2] & 0x01) != 0;
        return;
    case 'L': // margins move only at the start of a line
        if (!line_.Started())
            modes_.leftMargin = Word(c + 2);
        return;
    case 'W':
        if (!line_.Started())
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
        // The feed-and-cut forms move the cutter distance plus n dots. For example, GS V 66 20
        // feeds 100 dots, then cuts partially.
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
            // An unknown cut mode counts as unknown rather than as a command.
            --current_.commands;
            ++current_.unknown;
            return;
        }
    case 'a': // Automatic Status Back: the status at once, then on every change
        // Resetting the sent value to -1 means no report counts as sent under the new setting.
        autoStatus_ = c[2] & kAutoStatusSensors;
        autoStatusSent_ = -1;
        if (autoStatus_ != 0)
            SendAutoStatus();
        return;
    case 'r': {
        uint8_t s = 0;
        // GS r answers only for a type TransmitStatus accepts; any other type gets no reply.
        if (TransmitStatus(c[2], status_, s))
            Answer(std::string(1, static_cast<char>(s)));
        return;
    }
    case 'I':
        Answer(IdentityReply(c[2], identity_));
        return;
    case 'v': {
        // A raster too large or over the receipt's budget is still consumed byte by byte; only
        // keepRaster_ decides whether the bits are stored.
        const uint32_t widthBytes = Word(c + 4), height = Word(c + 6);
        const uint64_t size = static_cast<uint64_t>(widthBytes) * height;
        // The mode may be given as 0-3 or '0'-'3'. For example, '3' doubles both width and height.
        const int mode = c[3] >= '0' ? c[3] - '0' : c[3];
        keepRaster_ = widthBytes > 0 && height > 0 && widthBytes <= kMaxRasterWidthBytes &&
                      height <= kMaxRasterHeight &&
                      rasterBytesInReceipt_ + size <= kMaxPictureBytes;
        raster_ = RasterMark{};
        raster_.widthBytes = static_cast<uint16_t>(widthBytes);
        raster_.height = static_cast<uint16_t>(std::min<uint32_t>(height, 0xFFFF));
        raster_.scaleX = (mode & 0x01) ? 2 : 1;
        raster_.scaleY = (mode & 0x02) ? 2 : 1;
        if (keepRaster_)
            raster_.bits.reserve(size);
        payload_ = Payload::Raster;
        payloadLeft_ = size;
        // A zero width or height brings no data, so the image ends at once.
        if (size == 0)
            FinishPayload();
        return;
    }
    case '*':
        Ignored();
        // GS * x y brings x × y × 8 bytes; for example, 2 and 3 skip 48 bytes.
        Skip(static_cast<uint64_t>(c[2]) * c[3] * 8);
        return;
    case '(':
        // The k, L, H and D functions are collected and handled when complete. Any other GS ( is
        // skipped by its two-byte length.
        if (c[2] == 'k')
            StartCollect(Collector::TwoD, Word(c + 3));
        else if (c[2] == 'L')
            StartCollect(Collector::Graphics, Word(c + 3));
        else if (c[2] == 'H')
            StartCollect(Collector::Response, Word(c + 3));
        else if (c[2] == 'D')
            StartCollect(Collector::RealTimeSwitch, Word(c + 3));
        else {
            Ignored();
            Skip(Word(c + 3));
        }
        return;
    case '8': // GS 8 L: graphics with a four-byte length
        // The four length bytes are little-endian. A length over kMaxCollect is skipped instead of
        // kept.
        StartCollect(Collector::Graphics,
                     static_cast<uint64_t>(c[3]) | (static_cast<uint64_t>(c[4]) << 8) |
                         (static_cast<uint64_t>(c[5]) << 16) | (static_cast<uint64_t>(c[6]) << 24));
        return;
    case 'h':
        if (c[2] > 0)
            modes_.barcodeHeight = c[2];
        return;
    case 'w':
        if (c[2] >= 1 && c[2] <= 6)
            modes_.barcodeModule = c[2];
        return;
    case 'H':
        // Accepts 0-3 or '0'-'3'. For example, 50 keeps bits 0-1, giving 2.
        if ((c[2] & 0x0F) <= 3 && (c[2] < 4 || (c[2] >= 48 && c[2] <= 51)))
            modes_.hriPosition = c[2] & 0x03;
        return;
    case 'f':
        if (c[2] == 0 || c[2] == 1 || c[2] == 48 || c[2] == 49)
            modes_.hriFont = c[2] & 0x01;
        return;
    case 'Q':
        Ignored();
        // GS Q is skipped by width × height data bytes.
        Skip(static_cast<uint64_t>(Word(c + 4)) * Word(c + 6));
        return;
    case 'k': // barcode: m 0-6 data NUL, or m 65-73 n data
        barcodeKind_ = c[2];
        // m 65 and above carries its length in n. Lower m reads up to a NUL, at most
        // kMaxBarcodeData bytes.
        if (c[2] >= 65) {
            StartCollect(Collector::Barcode, c[3]);
        } else {
            collected_.clear();
            payload_ = Payload::UntilNul;
            payloadLeft_ = kMaxBarcodeData;
        }
        return;
    default:
        Ignored();
        return;
    }
}

void EscPosInterpreter::ExecuteFs(const uint8_t* c) {
    const uint8_t k = c[1];
    switch (k) {
    case '&':
        // While this mode is on, bytes decode as GBK pairs until FS . clears it.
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
        Ignored();
        // FS 2 always brings 72 data bytes, which are skipped.
        Skip(72);
        return;
    case 'q': // NV bit images: n of them, each xL xH yL yH and its columns
        // FS q replaces the whole set of stored images, and n 0 stores an empty set.
        nvPending_.clear();
        nvPendingBytes_ = 0;
        if (c[2] > 0) {
            payload_ = Payload::NvImages;
            nvImagesLeft_ = c[2];
            nvHeaderLen_ = 0;
            payloadLeft_ = 0;
        } else {
            graphics_.DefineNvBitImages({});
        }
        return;
    case 'p': {
        Picture picture;
        // An image number with nothing stored under it prints nothing and counts as ignored.
        if (graphics_.NvBitImage(c[2], c[3], picture))
            PrintPicture(std::move(picture), "");
        else
            Ignored();
        return;
    }
    case '(':
        Ignored();
        Skip(Word(c + 3));
        return;
    case 'g':
        Ignored();
        // Only FS g 1 brings data, with its length word at c+8; other FS g forms take nothing
        // more.
        if (c[2] == '1')
            Skip(Word(c + 8));
        return;
    default:
        Ignored();
        return;
    }
}

// The real-time commands.
