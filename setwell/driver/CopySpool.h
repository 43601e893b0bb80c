#pragma once
// Several copies of a document come from cups-filters as its pages over again, and each copy
// is a receipt of its own. They come in one of two orders: collated (A B A B) or, what lp asks
// by default, uncollated (A A B B). A page's commands therefore wait in a temporary file until
// the page has ended and its place is known:
// - collated: a page that is the document's first page once more begins a new copy, and the
//   cut goes before it;
// - uncollated (the job's options do not ask for collated copies, and the second page is the
//   first one again): the pages come in runs of one page per copy; the first of each run is
//   printed at once as part of the first copy, the second is kept in a second file, and once
//   the last page has come the kept pages are printed once for each further copy, each copy
//   whole and cut.
// Memory stays flat: the pages wait on disk, the document once.

#include "PrinterOutput.h"
#include "ReceiptJob.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CopySpool {
public:
    // copies: the job's copies; options: the job's options (argv[5]), for the order asked.
    CopySpool(int copies, const std::string& options);
    ~CopySpool();
    CopySpool(const CopySpool&) = delete;
    CopySpool& operator=(const CopySpool&) = delete;

    // Makes the temporary files (gone from the folder at once). False with *error set.
    bool Open(std::string* error);
    // Where the page's commands go meanwhile.
    PrinterOutput& Output() { return *spool_; }
    // Each head row of the page, for the page's fingerprint.
    void AddRow(const uint8_t* row, int bytes);

    enum class Place {
        Print,   // print it now, in the copy being printed
        NewCopy, // it begins a new copy: the cut goes before it, then print it
        Kept,    // a later copy's page: kept for the end of the job
        Failed,  // it could not be kept: Error() says why
    };
    // The page ended (printed: it put something on the paper); where it goes. For Print and
    // NewCopy, SendTo sends it; a kept page is already put away.
    Place EndPage(bool printed);
    // Sends the page's commands after what out holds, and forgets them.
    bool SendTo(PrinterOutput& out);
    // After the last page: the kept copies, each whole, ending each copy before the next.
    bool SendKeptCopies(PrinterOutput& out, ReceiptJob& job);
    // Why the last call failed.
    const std::string& Error() const { return error_; }

    // Whether the job's options ask for collated copies, as cups-filters reads them.
    static bool CollatedAsked(const std::string& options);

private:
    struct KeptPage {
        uint64_t offset, size;
        bool printed;
    };
    bool Keep(bool printed);
    bool Forget();

    int copies_;
    bool collatedAsked_;
    bool runs_ = false; // the pages come in runs (uncollated)
    int fd_ = -1;
    int keptFd_ = -1;
    std::unique_ptr<PrinterOutput> spool_;
    uint64_t hash_ = 0;
    uint64_t first_ = 0;
    uint64_t runFirst_ = 0; // the fingerprint of the current run's first page
    int pages_ = 0;
    std::vector<KeptPage> kept_;
    uint64_t keptBytes_ = 0;
    std::string error_;
};
