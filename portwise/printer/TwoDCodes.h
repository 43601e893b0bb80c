#pragma once
// GS ( k: the two-dimensional codes a printer stores and prints (QR Code, Micro QR, PDF417,
// Data Matrix, Aztec), each with its settings and its stored data.

#include "BarcodeSymbols.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TwoDCodes {
public:
    enum class Outcome { Done, Print, Ignored };

    // One function: p[0..n) from cn on. Print: out is the symbol to print, each module
    // moduleWidth x rowHeight dots.
    Outcome Command(const uint8_t* p, std::size_t n, SymbolModules& out, int& moduleWidth,
                    int& rowHeight);
    // ESC @: the settings and the stored data are forgotten.
    void Reset() { *this = TwoDCodes(); }

private:
    struct Code {
        TwoDOptions options;
        int module = 3;    // dots a module (PDF417: its width)
        int rowHeight = 3; // PDF417: rows this many module widths high
        std::string data;
    };
    Outcome Print(TwoDKind kind, const Code& code, SymbolModules& out, int& moduleWidth,
                  int& rowHeight) const;

    Code pdf417_, qr_, dataMatrix_, aztec_;
    bool microQr_ = false;
};
