#pragma once
// Renders finished receipts to PNG and writes their text on a thread of its own, so the printer
// keeps taking bytes at full speed while it draws, and prints one line per job.
//
// Submit from one thread (the printer's); the thread ends in Finish() or the destructor, after
// the jobs that wait were handled.

#include "PrinterTexts.h"
#include "Receipt.h"
#include "ReceiptRenderer.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct FinishedJob {
    int number = 0;
    std::string source;
    std::string stem; // DIR/receipt-NNNN
    uint64_t bytes = 0;
    Receipt receipt;
    std::string problem; // trouble keeping the raw bytes
    bool behind = false; // queued while the renderer was far behind: no picture
};

class ReceiptWriter {
public:
    explicit ReceiptWriter(bool render);
    ~ReceiptWriter();
    ReceiptWriter(const ReceiptWriter&) = delete;
    ReceiptWriter& operator=(const ReceiptWriter&) = delete;

    // Queues a job. When more receipts wait than the renderer can catch up with soon, this one
    // is written without its picture (its raw bytes and text are kept).
    void Submit(FinishedJob job);
    // Handles what waits and ends the thread.
    void Finish();

private:
    void Run();
    void Handle(FinishedJob& job, std::optional<ReceiptRenderer>& renderer);

    const bool render_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<FinishedJob> queue_;
    bool done_ = false;
    std::thread thread_;
};

// The .txt beside a receipt: its printed lines, then the cut and the drawer kicks.
std::string ReceiptText(const Receipt& receipt);
