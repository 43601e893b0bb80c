/*
 * Carries out GS ( k functions for four symbol kinds, each with its own Code slot of options,
 * module size and stored data, chosen by cn. Storing copies the data, setting functions change
 * that slot only, and printing encodes the slot's stored data with its current settings. Slots
 * keep their state between calls until Reset, so a print uses whatever was stored and set last for
 * that kind.
 */
#include "TwoDCodes.h"

#include <algorithm>

namespace {
constexpr uint8_t kPdf417 = 48, kQr = 49, kAztec = 53, kDataMatrix = 54;
constexpr uint8_t kStore = 80, kPrint = 81, kModule = 67;
} // namespace

TwoDCodes::Outcome TwoDCodes::Command(const uint8_t* p, std::size_t n, SymbolModules& out,
                                      int& moduleWidth, int& rowHeight) {
    // Every function needs cn, fn and one parameter byte p[2], so shorter commands are ignored
    // before any of them is read.
    if (n < 3)
        return Outcome::Ignored;
    const uint8_t cn = p[0], fn = p[1];
    Code* code = cn == kPdf417       ? &pdf417_
                 : cn == kQr         ? &qr_
                 : cn == kAztec      ? &aztec_
                 : cn == kDataMatrix ? &dataMatrix_
                                     : nullptr;
    if (!code)
        return Outcome::Ignored; // MaxiCode, GS1 DataBar, composite: not on this printer
    if (fn == kStore) {
        if (p[2] != 48)
            return Outcome::Ignored;
        // Replaces any earlier data; the bytes after m are kept as they come, and n == 3 stores
        // empty data.
        code->data.assign(reinterpret_cast<const char*>(p + 3), n - 3);
        return Outcome::Done;
    }
    if (fn == kPrint) {
        // Micro QR is picked at print time, from the last QR model function.
        const TwoDKind kind = cn == kPdf417  ? TwoDKind::Pdf417
                              : cn == kQr    ? (microQr_ ? TwoDKind::MicroQr : TwoDKind::Qr)
                              : cn == kAztec ? TwoDKind::Aztec
                                             : TwoDKind::DataMatrix;
        return Print(kind, *code, out, moduleWidth, rowHeight);
    }
    if (fn == kModule) {
        // PDF417 takes 1 to 8, the others 1 to 16; a size out of range keeps the one before.
        const int limit = cn == kPdf417 ? 8 : 16;
        if (p[2] < 1 || p[2] > limit)
            return Outcome::Ignored;
        code->module = p[2];
        return Outcome::Done;
    }
    TwoDOptions& o = code->options;
    switch (cn) {
    case kPdf417:
        switch (fn) {
        case 65: // data columns
            // Values above 30 become 30; 0 is kept as it comes.
            o.columns = std::min<int>(p[2], 30);
            return Outcome::Done;
        case 66: // rows
            // Any other count, such as 2 or 91, leaves rows as they were yet still counts as Done.
            o.rows = p[2] == 0 || (p[2] >= 3 && p[2] <= 90) ? p[2] : o.rows;
            return Outcome::Done;
        case 68: // row height, in module widths
            code->rowHeight = std::clamp<int>(p[2], 2, 8);
            return Outcome::Done;
        case 69: // error correction: a level (m 48), or a ratio (m 49) left to the library
            if (n < 4)
                return Outcome::Ignored;
            // p[3] is an ASCII digit: 53 gives level 5, anything above 56 gives 8, anything below
            // 48 gives 0.
            o.errorCorrection = p[2] == 48 ? std::clamp(p[3] - 48, 0, 8) : -1;
            return Outcome::Done;
        case 70:
            o.truncated = (p[2] & 1) != 0;
            return Outcome::Done;
        default:
            return Outcome::Ignored;
        }
    case kQr:
        switch (fn) {
        case 65: // model: 49 model 1 (printed as model 2), 50 model 2, 51 Micro QR
            microQr_ = p[2] == 51;
            return Outcome::Done;
        case 69: // error correction L, M, Q, H
            if (p[2] < 48 || p[2] > 51)
                return Outcome::Ignored;
            o.errorCorrection = p[2] - 48;
            return Outcome::Done;
        default:
            return Outcome::Ignored;
        }
    case kDataMatrix:
        if (fn == 66) { // 48 square, 49 rectangle
            o.rectangular = p[2] == 49;
            return Outcome::Done;
        }
        return Outcome::Ignored;
    default:                      // Aztec
        if (fn == 66 && n >= 4) { // mode and layers
            o.layers = p[3];
            return Outcome::Done;
        }
        return Outcome::Ignored;
    }
}

TwoDCodes::Outcome TwoDCodes::Print(TwoDKind kind, const Code& code, SymbolModules& out,
                                    int& moduleWidth, int& rowHeight) const {
    const auto symbol = EncodeTwoD(kind, code.options, code.data);
    if (!symbol)
        return Outcome::Ignored; // no data stored, or more than the symbol holds
    // On failure out, moduleWidth and rowHeight keep what they held.
    out = *symbol;
    moduleWidth = code.module;
    // With module 3 and rowHeight 3, a PDF417 module is 3 dots wide and 9 high; other kinds print
    // square modules.
    rowHeight = kind == TwoDKind::Pdf417 ? code.module * code.rowHeight : code.module;
    return Outcome::Print;
}
