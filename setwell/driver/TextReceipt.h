#pragma once
// Laid-out lines to the printer: each line in the printer's fonts and ended by LF, switching
// between the code page and double-byte (GBK) characters only where the text does; blank
// lines at the top and bottom of a page trimmed and long runs of them shortened, as the
// options say for pictures; a page's end cut as the options say.

#include "DriverSettings.h"
#include "PrinterOutput.h"
#include "ReceiptJob.h"
#include "TextLayout.h"

#include <cstdint>
#include <vector>

class TextReceipt {
public:
    TextReceipt(const DriverSettings& settings, PrinterOutput& out, ReceiptJob& job);

    // The font and code page, after ReceiptJob::Begin.
    void Begin();
    void Line(const std::vector<TextCell>& cells);
    // A page ended (a form feed, or the end of a copy). Returns whether it printed anything.
    bool EndPage();
    // The job ends before its page did (cancelled, or its text unreadable): the printer is
    // set back to single-byte characters.
    void EndEarly();

    uint64_t Lines() const { return lines_; }

private:
    void Blanks(uint64_t n);

    const DriverSettings& settings_;
    PrinterOutput& out_;
    ReceiptJob& job_;
    uint64_t maxBlankLines_;
    uint64_t pendingBlanks_ = 0;
    bool printed_ = false; // this page put text on the paper
    bool chinese_ = false; // FS & in force
    uint64_t lines_ = 0;
};
