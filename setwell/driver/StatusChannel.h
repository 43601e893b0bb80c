#pragma once
// The filter's link to the printer through CUPS: the print data goes out on standard output,
// and what the printer sends back comes in on the back channel (fd 3), which CUPS' socket, usb
// (a bidirectional interface), serial and parallel backends carry (ipp and lpd do not); the
// side channel (fd 4) says whether this backend does.
//
// On a two-way link the printer is asked its real-time status (DLE EOT 1-4) at the start, then
// whenever half a window of data went out unconfirmed, and every poll interval while waiting.
// Data goes out no further than a window past the last answered question, and not at all
// while the printer says it is offline: a question then always reaches the printer's receive
// buffer, where it is answered at once even offline, and a cancelled job leaves no more in the
// printer than it had taken. What the printer says reaches cupsd as STATE and INFO lines.
//
// Data can itself hold DLE EOT n (a picture's bytes): the printer answers those too. Every such
// sequence sent is counted, and answers are matched to questions in stream order, one
// question at a time, each answer checked by its fixed bits.

#include "FilterTexts.h"
#include "PrinterCondition.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <set>
#include <string>

class StatusChannel {
public:
    using Clock = std::chrono::steady_clock;

    // The link's timing; the defaults are the filters' own.
    struct Timing {
        std::chrono::milliseconds pollInterval{1500};    // status questions while waiting
        std::chrono::milliseconds bidiWait{2000};        // for the backend's answer on the link
        std::chrono::milliseconds silentAfter{5000};     // first question unanswered: no status
        std::chrono::milliseconds notTakingAfter{30000}; // a question unanswered that long
        std::chrono::milliseconds confirmWait{20000};    // confirmation, the printer fine
    };
    // How far data goes out past the last answered question: a receipt printer's smallest
    // receive buffer, so a question behind it reaches an offline printer's buffer.
    static constexpr uint64_t kWindow = 4096;

    // out: the print stream (standard output). The back and side channels are used only when
    // cupsd gave them (a backend that can say whether it carries the back channel).
    StatusChannel(int out, FilterLanguage language, Timing timing);
    explicit StatusChannel(int out, FilterLanguage language)
        : StatusChannel(out, language, Timing{}) {}
    StatusChannel(const StatusChannel&) = delete;
    StatusChannel& operator=(const StatusChannel&) = delete;

    // Sends whole commands. False when the job was cancelled (nothing more goes out) or the
    // printer went away (error says why).
    bool Send(const std::string& bytes, std::string& error);

    // Appends the question that confirms the printer printed all before it (GS r 1, answered
    // in sequence) when the printer answers questions at all.
    void AskConfirmation(std::string& out);

    enum class Outcome { Printed, Unconfirmed, Cancelled, Failed };
    // After the last command went: waits until the printer answered the confirmation (for as
    // long as it says it has a problem), or gives up after a bounded wait when it answers
    // nothing. Says the outcome to cupsd.
    Outcome Finish(std::string& error);

    // The printer-state-reason an unconfirmed job leaves on the queue until the next job: the
    // job's job-printer-state-reasons keep it once it completed, where the INFO line's text is
    // cleared. Set-up programs look for this keyword, never for the text.
    static constexpr const char* kUnconfirmedReason = "com.setwell.print-unconfirmed-report";

    // The backend carries the back channel and the printer answered (for tests and DEBUG).
    bool TwoWay() const { return link_ == Link::TwoWay && heard_; }

private:
    enum class Link { Asking, TwoWay, OneWay };
    struct Expect {
        int question; // DLE EOT n asked; 0: a DLE EOT inside the data
        uint64_t end; // stream offset after it
    };

    bool CanQueue(std::size_t size) const;
    void Queue(const std::string& bytes);
    void ScanForQuestions(const std::string& bytes, uint64_t start);
    void StartRound();
    void AskNext();
    void Ask(int n);
    bool SendCancelled(const std::string& bytes);
    // One poll: writes, reads answers, takes the side channel's answer, runs the timers.
    // False when failed, or cancelled (unless cancelled: the job's last bytes go out).
    bool Pump(int timeoutMs, bool cancelled = false);
    void TakeAnswers(const uint8_t* data, std::size_t size);
    void TakeSideAnswer();
    void RunTimers(Clock::time_point now);
    void Show(); // STATE and INFO lines for the condition
    void Say(FilterText text);
    int NextTimeoutMs(Clock::time_point now) const;

    int out_;
    FilterLanguage language_;
    Timing timing_;
    Link link_ = Link::OneWay;
    bool backChannel_ = false; // fd 3 is read
    bool sideAsked_ = false;   // the GET_BIDI answer is still to come
    Clock::time_point opened_;
    bool heard_ = false;  // the printer answered a question once
    bool silent_ = false; // two-way link, yet the printer answers nothing
    std::string pending_; // bytes not yet written
    uint64_t queued_ = 0; // stream offset after the last byte queued
    uint64_t taken_ = 0;  // the printer has received the stream up to here
    std::deque<Expect> expected_;
    uint8_t carry_[2] = {};
    std::size_t carrySize_ = 0;
    int asking_ = 0; // the question outstanding (DLE EOT n), 0: none
    Clock::time_point askedAt_;
    std::deque<int> round_;
    bool rounded_ = false; // a first round has been asked
    Clock::time_point nextRound_;
    bool confirmAsked_ = false, confirmed_ = false;
    bool endQueued_ = false;        // the confirmation and the receipt's end went out
    bool lateRounds_ = false;       // questions after the receipt's end (slow to confirm)
    Clock::time_point lastProblem_; // the printer last said it is offline
    PrinterCondition condition_;
    std::set<std::string> shown_; // reasons cupsd shows now
    bool problemSaid_ = false;
    FilterText problem_ = FilterText::Ready;
    bool notTakingSaid_ = false;
    std::string error_;
};
