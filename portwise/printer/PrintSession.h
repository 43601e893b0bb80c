#pragma once
// One input of the printer (its pty, or its print port) turned into jobs: the bytes go to the
// interpreter and, as they come, into the job's raw file; a job ends with its receipt (a cut,
// the length limit), after a silence, or with the input, and goes to the writer.
//
// Used by the printer's thread only.

#include "EscPosInterpreter.h"
#include "PrinterTexts.h"
#include "ReceiptFolder.h"
#include "ReceiptWriter.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

class PrintSession {
public:
    using Clock = std::chrono::steady_clock;

    struct Setup {
        InterpreterConfig config;
        PrinterIdentity identity;
        std::chrono::milliseconds flushAfter{1000}; // 0: no end by silence
    };

    // status, folder, writer and totals must outlive the session.
    PrintSession(std::string source, const Setup& setup, const PrinterStatus& status,
                 ReceiptFolder& folder, ReceiptWriter& writer, PrinterTotals& totals);

    // Takes bytes that arrived; the printer's answers are appended to reply (none when null).
    // While the printer holds (offline, or its pictures far behind) they wait in the receive
    // buffer, and only real-time commands act.
    void Take(const uint8_t* data, std::size_t size, std::string* reply);
    // How many bytes the receive buffer takes now (holding, it fills up; then the line holds).
    std::size_t Room() const;
    // Bytes wait in the receive buffer, or would: the printer does not print now.
    bool Holding() const { return !held_.empty() || !inputEnds_.empty() || !Printing(); }
    // The sensors changed: Automatic Status Back, and back online what waited prints.
    void StatusChanged(std::string* reply);
    // The printer may print again (its pictures caught up): what waited prints.
    void Resume(std::string* reply);
    // When the job in progress ends by silence; empty when no job waits for that (none open,
    // or a command is only half here: the printer waits for the rest, as a real one would).
    std::optional<Clock::time_point> FlushDeadline() const;
    void FlushIfDue(Clock::time_point now);
    // Bytes were on the line at that time (read or not): silence is measured from the last.
    void LineActive(Clock::time_point when) { lastByte_ = std::max(lastByte_, when); }
    // The input ended (a connection closed; idleSeconds > 0: the printer closed it after that
    // long idle): the job ends and a cut-off command is forgotten, once what the printer holds
    // of it has printed; the next input may come meanwhile. False when no job was open (or
    // none is known to be yet).
    bool EndInput(int idleSeconds = 0);
    // The printer stops: the job in progress ends.
    void Stop();

    // What a holding printer keeps before it stops reading.
    static constexpr std::size_t kReceiveBuffer = 64 * 1024;
    // Status polls of ended inputs (one connection each) are kept beside it up to this, so a
    // status monitor never fills the buffer a held receipt waits in.
    static constexpr std::size_t kHeldStatusPolls = 64 * 1024;

private:
    // Where an input ended inside the receive buffer.
    struct InputEnd {
        std::size_t at; // bytes of held_ before it
        int idleSeconds;
    };

    bool Printing() const { return !status_.Offline() && (stopping_ || !writer_.Behind()); }
    // Prints as much as may print now (all, unless the pictures fall behind meanwhile);
    // returns how much.
    std::size_t Print(const uint8_t* data, std::size_t size, std::string& answers);
    // Keeps bytes in the receive buffer; their real-time commands act now (those the
    // interpreter saw already, having read ahead, do not act again).
    void Hold(const uint8_t* data, std::size_t size, std::string& answers);
    void PrintHeld(std::string& answers);
    // The input ends here in the stream (arrivalsToo: and no later bytes were seen yet).
    bool FinishInput(int idleSeconds, bool arrivalsToo);
    void OpenJob();
    void Keep(const uint8_t* data, std::size_t size); // into the job's raw file
    void EndJob(ReceiptEnd why, int idleSeconds = 0);

    std::string source_;
    Setup setup_;
    const PrinterStatus& status_;
    EscPosInterpreter interpreter_;
    ReceiptFolder& folder_;
    ReceiptWriter& writer_;
    PrinterTotals& totals_;
    std::optional<ReceiptFolder::Job> job_;
    uint64_t jobBytes_ = 0;
    std::string problem_;
    Clock::time_point lastByte_{};
    std::vector<uint8_t> held_; // the receive buffer while the printer holds
    std::vector<InputEnd> inputEnds_;
    std::size_t inputStart_ = 0; // where the input now arriving begins in held_
    std::size_t heldStatusOnly_ =
        0; // of held_: inputs that ended having sent real-time commands only
    bool stopping_ = false;
};
