#include "EscPosWriter.h"

#include <algorithm>

namespace EscPos {
namespace {
constexpr char kEsc = 0x1B, kGs = 0x1D, kFs = 0x1C;
constexpr int kFullCutFeed = 65, kPartialCutFeed = 66; // GS V function B
constexpr int kMsPerPulseStep = 2;
constexpr char kDle = 0x10, kEnq = 0x05, kDc4 = 0x14;

void Put(std::string& out, std::initializer_list<int> bytes) {
    for (int b : bytes)
        out.push_back(static_cast<char>(b));
}

void Word(std::string& out, int value) {
    Put(out, {value & 0xFF, (value >> 8) & 0xFF});
}

// Appends picture bytes. A printer acts on DLE DC4 (drawer pulse, power off, buffer clear) and
// DLE ENQ (error recovery) the moment they arrive, inside picture data too, and not every
// printer can be told to stop (GS ( D is Epson's, covers only the pulse and power off, and a
// job cut short would leave it off for the POS software's own pulses). So such a pair loses
// its DLE: 10h is one dot, and the picture changes by that dot. DLE EOT is left alone: it
// is answered, and the status link counts those answers.
void PutPicture(std::string& out, const uint8_t* bits, std::size_t size) {
    const std::size_t from = out.size();
    out.append(reinterpret_cast<const char*>(bits), size);
    for (std::size_t i = from; i + 1 < out.size(); ++i)
        if (out[i] == kDle && (out[i + 1] == kDc4 || out[i + 1] == kEnq))
            out[i] = 0;
}
} // namespace

void Initialize(std::string& out) {
    Put(out, {kEsc, '@'});
}

void Feed(std::string& out, int units) {
    while (units > 0) {
        const int n = std::min(units, kMaxFeedPerCommand);
        Put(out, {kEsc, 'J', n});
        units -= n;
    }
}

void Cut(std::string& out, bool full, int extraUnits) {
    Put(out,
        {kGs, 'V', full ? kFullCutFeed : kPartialCutFeed, std::clamp(extraUnits, 0, kMaxCutFeed)});
}

void DrawerKick(std::string& out, int pin, int onMs, int offMs) {
    auto steps = [](int ms) { return std::clamp(ms / kMsPerPulseStep, 1, 255); };
    Put(out, {kEsc, 'p', pin == 5 ? 1 : 0, steps(onMs), steps(offMs)});
}

void LeftMargin(std::string& out, int dots) {
    Put(out, {kGs, 'L'});
    Word(out, dots);
}

void RasterBand(std::string& out, int widthBytes, int rows, const uint8_t* bits) {
    Put(out, {kGs, 'v', '0', 0});
    Word(out, widthBytes);
    Word(out, rows);
    PutPicture(out, bits, static_cast<std::size_t>(widthBytes) * rows);
}

void BitImageLine(std::string& out, int columns, const uint8_t* columnBytes) {
    Put(out, {kEsc, '*', 0});
    Word(out, columns);
    PutPicture(out, columnBytes, static_cast<std::size_t>(columns));
}

void CodeTable(std::string& out, int table) {
    Put(out, {kEsc, 't', table});
}

void Font(std::string& out, int font) {
    Put(out, {kEsc, 'M', font});
}

void ChineseOn(std::string& out) {
    Put(out, {kFs, '&'});
}

void ChineseOff(std::string& out) {
    Put(out, {kFs, '.'});
}

} // namespace EscPos
