#pragma once
// Renders finished receipts to PNG and writes their text on a thread of its own, so the printer
// keeps taking bytes at full speed while it draws, and prints one line per job. When pictures
// pile up, it says so (Behind()) and the printer holds its intake, as a slow printer holds the
// line: every receipt gets its picture, only later.
//
// Submit from one thread (the printer's); the thread ends in Finish() or the destructor, after
// the jobs that wait were handled.

#include "PrinterTexts.h"
#include "Receipt.h"
#include "ReceiptFolder.h"
#include "ReceiptRenderer.h"
#include "UniqueFd.h"

#include <atomic>
#include <chrono>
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
    std::string problem;       // trouble keeping the raw bytes
    bool wantsPicture = false; // ink or a drawer kick (known before the receipt is let go)
    int idleSeconds = 0;       // > 0: ended as the printer closed the connection, idle this long
    std::chrono::steady_clock::time_point finished = std::chrono::steady_clock::now();
};

class ReceiptWriter {
public:
    // Writes into folder, which must outlive the writer.
    ReceiptWriter(const ReceiptFolder& folder, bool render);
    ~ReceiptWriter();
    ReceiptWriter(const ReceiptWriter&) = delete;
    ReceiptWriter& operator=(const ReceiptWriter&) = delete;

    // Queues a job. Every receipt with ink gets its picture, however many wait.
    void Submit(FinishedJob job);
    // More receipts wait for their picture than can be drawn soon: the printer takes no more
    // until CaughtUpFd() is readable. Printer thread only.
    bool Behind() const;
    // Readable once the pictures that were behind have been drawn down (Reset it, then look
    // at Behind() again).
    int CaughtUpFd() const { return caughtUp_.fd(); }
    void ResetCaughtUp() const { caughtUp_.Reset(); }
    // Bytes came in just now. Pictures wait for a quiet line (a while at the most), so that
    // drawing never slows a host that is sending.
    void NoteInput();
    // Handles what waits and ends the thread.
    void Finish();

private:
    void Run();
    bool NeedsPicture(const FinishedJob& job) const;
    std::chrono::steady_clock::time_point NextDue(const FinishedJob& job) const;
    bool PictureDue(const FinishedJob& job) const;
    void Draw(FinishedJob& job, std::optional<ReceiptRenderer>& renderer);
    void Report(const FinishedJob& job, const std::string& png);

    const ReceiptFolder& folder_;
    const bool render_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<FinishedJob> queue_;
    std::size_t waitingPictures_ = 0; // receipts submitted whose picture is not drawn yet
    std::atomic<bool> behind_{false}; // from kMaxWaiting waiting until half of them are drawn
    EventFd caughtUp_;
    bool done_ = false;
    std::atomic<int64_t> lastInput_{0}; // steady clock, nanoseconds
    std::thread thread_;
};

// The .txt beside a receipt: its printed lines, then the cut and the drawer kicks.
std::string ReceiptText(const Receipt& receipt);
