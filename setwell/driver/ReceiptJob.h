#pragma once
// How a job starts and ends on the receipt roll, whichever route printed it: ESC @ first, the
// cash drawer before or after, and after a page or the job the cut the options ask for (or,
// without a cut, a feed to the tear bar). A page or job that printed nothing wastes no paper:
// no cut, no feed.

#include "DriverSettings.h"
#include "PrinterOutput.h"

class ReceiptJob {
public:
    ReceiptJob(const DriverSettings& settings, PrinterOutput& out)
        : settings_(settings), out_(out) {}

    // ESC @, and the drawer pulse when it opens before printing.
    void Begin();
    // A page ended; printed: it put something on the paper.
    void EndPage(bool printed);
    // A copy of the document ended: each copy is a receipt of its own, so it gets the cut (or
    // tear feed) the job's end gets.
    void EndCopy();
    // The job ended: its cut or tear feed, and the drawer pulse when it opens after printing.
    void Finish();

private:
    void Kick();

    const DriverSettings& settings_;
    PrinterOutput& out_;
    bool uncut_ = false; // printed since the last cut
};
