#pragma once
// Barcodes and two-dimensional codes as the printer prints them, encoded by libzint: the
// symbol as a grid of modules, and its human-readable text. No home-made encoder: the library
// does the symbologies, check digits and error correction.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A symbol's modules, row by row (1 = bar or dark module).
struct SymbolModules {
    int width = 0; // modules a row
    int rows = 0;
    std::vector<uint8_t> dark; // rows * width
    std::string text;          // human-readable text (barcodes), the data (2D codes)
    std::string name;          // "EAN-13", "QR code", ...

    bool Dark(int row, int column) const {
        return dark[static_cast<std::size_t>(row) * width + column] != 0;
    }
};

// GS k m: the barcode of symbology m (0-6 with NUL-ended data, 65-73 with counted data) for
// data as the command carries it (CODE128 with its code set selections). Empty when the data
// does not fit the symbology: the printer then prints nothing.
std::optional<SymbolModules> EncodeBarcode(int m, const std::string& data);

// GS ( k: the two-dimensional codes.
enum class TwoDKind { Pdf417, Qr, MicroQr, DataMatrix, Aztec };
struct TwoDOptions {
    int errorCorrection = 0;  // QR: 0-3 (L, M, Q, H); PDF417: level 0-8, -1 by ratio
    int columns = 0;          // PDF417 data columns, 0 automatic
    int rows = 0;             // PDF417 rows, 0 automatic
    bool truncated = false;   // PDF417
    bool rectangular = false; // Data Matrix
    int layers = 0;           // Aztec, 0 automatic
};
std::optional<SymbolModules> EncodeTwoD(TwoDKind kind, const TwoDOptions& options,
                                        const std::string& data);
