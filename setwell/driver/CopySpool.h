#pragma once
// Several copies of a document come from cups-filters as its pages over again, and each copy
// is a receipt of its own. A page's commands therefore wait in a temporary file until the page
// has ended and it is known whether it begins a new copy (it is the document's first page
// once more), so the cut can go before it. Memory stays flat: the page waits on disk.

#include "PrinterOutput.h"

#include <cstdint>
#include <memory>
#include <string>

class CopySpool {
public:
    CopySpool() = default;
    ~CopySpool();
    CopySpool(const CopySpool&) = delete;
    CopySpool& operator=(const CopySpool&) = delete;

    // Makes the temporary file (gone from the folder at once). False with *error set.
    bool Open(std::string* error);
    // Where the page's commands go meanwhile.
    PrinterOutput& Output() { return *spool_; }
    // Each head row of the page, for the page's fingerprint.
    void AddRow(const uint8_t* row, int bytes);
    // The page ended; true when it begins a new copy.
    bool EndPage();
    // Sends the page's commands after what out holds, and forgets them.
    bool SendTo(PrinterOutput& out);

private:
    int fd_ = -1;
    std::unique_ptr<PrinterOutput> spool_;
    uint64_t hash_ = 0;
    uint64_t first_ = 0;
    int pages_ = 0;
};
