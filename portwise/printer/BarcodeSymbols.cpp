/*
 * Turns barcode data into grids of modules through the zint library. EncodeBarcode picks a
 * one-dimensional symbology from the GS k number, checks the data against that symbology's length
 * and digit rules and passes it on. EncodeTwoD maps a TwoDKind and its options onto zint settings.
 * Both end in Encode, which holds the zint symbol only for the call and copies its packed rows
 * into a flat row-major vector. Rejected or failed input gives an empty optional, not an error.
 */
#include "BarcodeSymbols.h"

#include <zint.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

namespace {

// Frees the zint symbol when the unique_ptr goes out of scope, on every return path of Encode.
struct ZintDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using ZintSymbol = std::unique_ptr<zint_symbol, ZintDeleter>;

// Empty data counts as not digits, so each digit-only symbology rejects it.
bool AllDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// CODE128 data as the printer takes it: code set selections ({A, {B, {C), shift ({S), function
// characters ({1}-{4}) and "{{" for a brace; in code set C each byte stands for two digits.
// Returns the characters the symbol carries, or nothing when the data is malformed.
std::optional<std::string> Code128Characters(const std::string& data) {
    // The data must open with a code set selection: "{B12" passes this check, while "12" or "{S12"
    // do not.
    if (data.size() < 2 || data[0] != '{' || (data[1] != 'A' && data[1] != 'B' && data[1] != 'C'))
        return std::nullopt;
    std::string out;
    char set = 0;
    bool shift = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        // A lone brace as the last byte has no next byte and is taken as data in the current set.
        if (b == '{' && i + 1 < data.size()) {
            const char next = data[++i];
            switch (next) {
            case 'A':
            case 'B':
            case 'C':
                set = next;
                continue;
            case 'S':
                shift = true;
                continue;
            case '1':
            case '2':
            case '3':
            case '4':
                continue; // function characters carry no data here
            case '{':
                out.push_back('{');
                continue;
            // Any other byte after a brace makes the data malformed.
            default:
                return std::nullopt;
            }
        }
        // A shift moves one character between sets: in set A, "{Sa" takes the a from set B, and in
        // set B or C it takes the character from set A.
        const char now = shift ? (set == 'A' ? 'B' : 'A') : set;
        shift = false;
        // In set C each byte from 0 to 99 becomes two digits: byte 7 gives "07" and byte 42 gives
        // "42".
        if (now == 'C') {
            if (b > 99)
                return std::nullopt;
            out.push_back(static_cast<char>('0' + b / 10));
            out.push_back(static_cast<char>('0' + b % 10));
        } else if (now == 'A') {
            // Set A takes bytes 0x00 to 0x5F and set B takes 0x20 to 0x7F; anything else fails.
            if (b > 0x5F)
                return std::nullopt;
            out.push_back(static_cast<char>(b));
        } else {
            if (b < 0x20 || b > 0x7F)
                return std::nullopt;
            out.push_back(static_cast<char>(b));
        }
    }
    return out;
}

std::optional<SymbolModules> Encode(int symbology, const std::string& data, const char* name,
                                    const std::function<void(zint_symbol&)>& options = {}) {
    // Empty data fails before zint is called.
    if (data.empty())
        return std::nullopt;
    ZintSymbol s(ZBarcode_Create());
    if (!s)
        return std::nullopt;
    s->symbology = symbology;
    // DATA_MODE has zint take the bytes as they are, without converting a character set.
    s->input_mode = DATA_MODE;
    if (options)
        options(*s);
    const int error = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size()));
    // Warnings below ZINT_ERROR still give a symbol; an error or an empty grid gives none.
    if (error >= ZINT_ERROR || s->width <= 0 || s->rows <= 0)
        return std::nullopt;
    SymbolModules m;
    m.width = s->width;
    m.rows = s->rows;
    m.name = name;
    m.text = reinterpret_cast<const char*>(s->text);
    m.dark.resize(static_cast<std::size_t>(m.width) * m.rows);
    // zint packs each row eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
    for (int row = 0; row < m.rows; ++row)
        for (int col = 0; col < m.width; ++col)
            m.dark[static_cast<std::size_t>(row) * m.width + col] =
                (s->encoded_data[row][col >> 3] >> (col & 7)) & 1;
    return m;
}

std::optional<SymbolModules> EncodeTwoDModules(TwoDKind kind, const TwoDOptions& o,
                                               const std::string& data) {
    switch (kind) {
    case TwoDKind::Qr:
        return Encode(BARCODE_QRCODE, data, "QR code", [&](zint_symbol& s) {
            // QR levels 0 to 3 become zint's 1 to 4; values out of range are clamped, so 7 becomes
            // 4.
            s.option_1 = std::clamp(o.errorCorrection, 0, 3) + 1;
        });
    case TwoDKind::MicroQr:
        return Encode(BARCODE_MICROQR, data, "Micro QR code", [&](zint_symbol& s) {
            // Micro QR has only three levels here: 0 to 2 become 1 to 3.
            s.option_1 = std::clamp(o.errorCorrection, 0, 2) + 1;
        });
    case TwoDKind::Pdf417:
        return Encode(o.truncated ? BARCODE_PDF417COMP : BARCODE_PDF417, data, "PDF417",
                      [&](zint_symbol& s) {
                          // Any negative level goes to zint as -1; the column and row counts go as
                          // given.
                          s.option_1 = o.errorCorrection >= 0 ? o.errorCorrection : -1;
                          s.option_2 = o.columns;
                          s.option_3 = o.rows;
                      });
    case TwoDKind::DataMatrix:
        return Encode(BARCODE_DATAMATRIX, data, "Data Matrix",
                      [&](zint_symbol& s) { s.option_3 = o.rectangular ? 0 : DM_SQUARE; });
    case TwoDKind::Aztec:
        return Encode(BARCODE_AZTEC, data, "Aztec code", [&](zint_symbol& s) {
            // With zero or fewer layers zint chooses the size; 1 to 32 layers become option 5 to
            // 36.
            if (o.layers > 0)
                s.option_2 = std::clamp(o.layers, 1, 32) + 4; // full-range sizes
        });
    }
    // Reached only for a value outside the enum's kinds.
    return std::nullopt;
}

} // namespace

std::optional<SymbolModules> EncodeBarcode(int m, const std::string& data) {
    // For example, m = 73 gives kind 8, CODE128, the same as m = 8.
    const int kind = m >= 65 ? m - 65 : m; // the two forms of GS k name the same symbologies
    switch (kind) {
    case 0: // UPC-A: 11 digits, or 12 with the check digit
        // A full-length number selects the zint variant that takes the check digit along with the
        // data.
        if (!AllDigits(data) || (data.size() != 11 && data.size() != 12))
            return std::nullopt;
        return Encode(data.size() == 12 ? BARCODE_UPCA_CHK : BARCODE_UPCA, data, "UPC-A");
    case 1: // UPC-E: 6 digits, 7 with the number system, 8 with the check digit
        // Lengths 6, 7 and 8 are accepted, and only 8 counts as carrying the check digit.
        if (!AllDigits(data) || data.size() < 6 || data.size() > 8)
            return std::nullopt;
        return Encode(data.size() == 8 ? BARCODE_UPCE_CHK : BARCODE_UPCE, data, "UPC-E");
    case 2: // EAN-13: 12 digits, or 13 with the check digit
        if (!AllDigits(data) || (data.size() != 12 && data.size() != 13))
            return std::nullopt;
        return Encode(data.size() == 13 ? BARCODE_EANX_CHK : BARCODE_EANX, data, "EAN-13");
    case 3: // EAN-8: 7 digits, or 8 with the check digit
        if (!AllDigits(data) || (data.size() != 7 && data.size() != 8))
            return std::nullopt;
        return Encode(data.size() == 8 ? BARCODE_EANX_CHK : BARCODE_EANX, data, "EAN-8");
    case 4: { // CODE39: the printer adds the start and stop characters
        std::string d = data;
        // Only a matching pair of asterisks is removed; "*AB" goes on as it is.
        if (d.size() >= 2 && d.front() == '*' && d.back() == '*')
            d = d.substr(1, d.size() - 2);
        return Encode(BARCODE_CODE39, d, "CODE39");
    }
    case 5: // ITF: pairs of digits
        // ITF needs an even count of digits: "1234" passes and "123" fails.
        if (!AllDigits(data) || data.size() % 2 != 0)
            return std::nullopt;
        return Encode(BARCODE_C25INTER, data, "ITF");
    case 6: { // CODABAR (NW-7): start and stop characters A-D included
        std::string d = data;
        // Upper-cased so that lower-case start and stop letters a to d are taken too.
        for (char& c : d)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return Encode(BARCODE_CODABAR, d, "CODABAR");
    }
    case 7:
        return Encode(BARCODE_CODE93, data, "CODE93");
    case 8: {
        // The brace syntax is resolved first, so zint sees only the plain characters, and
        // malformed data fails before zint.
        const auto characters = Code128Characters(data);
        if (!characters)
            return std::nullopt;
        return Encode(BARCODE_CODE128, *characters, "CODE128");
    }
    default:
        return std::nullopt;
    }
}

std::optional<SymbolModules> EncodeTwoD(TwoDKind kind, const TwoDOptions& options,
                                        const std::string& data) {
    // The caption becomes the input data itself, unlike the one-dimensional symbols, which keep
    // zint's text.
    auto symbol = EncodeTwoDModules(kind, options, data);
    if (symbol)
        symbol->text = data;
    return symbol;
}
