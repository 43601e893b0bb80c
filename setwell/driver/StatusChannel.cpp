#include "StatusChannel.h"

#include "FilterRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cups/cups.h>
#include <cups/sidechannel.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint8_t kDle = 0x10, kEot = 0x04, kGs = 0x1D;
constexpr int kFirstQuestion = printer_status::kPrinter,
              kLastQuestion = printer_status::kRollSensor;
// How long one poll sleeps at most: a cancel (SIGTERM) ends it at once anyway.
constexpr int kMaxSleepMs = 250;
// What is kept to write when the printer takes no status questions (a one-way link).
constexpr std::size_t kMaxPending = 64 * 1024;
// How long a cancelled job still tries to end its command in progress.
constexpr auto kCancelDrain = std::chrono::seconds(1);

bool IsKind(int fd, mode_t kind) {
    struct stat st {};
    return fstat(fd, &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

int MsUntil(StatusChannel::Clock::time_point when, StatusChannel::Clock::time_point now) {
    if (when <= now)
        return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
}

} // namespace

StatusChannel::StatusChannel(int out, FilterLanguage language, Timing timing)
    : out_(out), language_(language), timing_(timing), opened_(Clock::now()) {
    // cupsd gives a filter the back channel (a pipe) and the side channel (a socket) and names
    // the device; run any other way, fds 3 and 4 are someone else's.
    const bool underCupsd = std::getenv("DEVICE_URI") &&
                            (IsKind(CUPS_BC_FD, S_IFIFO) || IsKind(CUPS_BC_FD, S_IFSOCK)) &&
                            IsKind(CUPS_SC_FD, S_IFSOCK);
    if (underCupsd &&
        cupsSideChannelWrite(CUPS_SC_CMD_GET_BIDI, CUPS_SC_STATUS_NONE, nullptr, 0, 1.0) == 0) {
        link_ = Link::Asking;
        sideAsked_ = true;
    }
    // A write must never keep the filter from its cancel: the pipe to the backend is ours.
    if (IsKind(out_, S_IFIFO) || IsKind(out_, S_IFSOCK))
        fcntl(out_, F_SETFL, fcntl(out_, F_GETFL) | O_NONBLOCK);
    // Reasons an earlier job left shown are this job's to clear once they are gone.
    if (const char* reasons = std::getenv("PRINTER_STATE_REASONS")) {
        const std::string list = std::string(",") + reasons + ",";
        for (const std::string& r : PrinterCondition::ManagedReasons())
            if (list.find("," + r + ",") != std::string::npos)
                shown_.insert(r);
        // The last job's outcome is not this one's.
        if (list.find(std::string(",") + kUnconfirmedReason + ",") != std::string::npos)
            Report("STATE", std::string("-") + kUnconfirmedReason);
    }
}

bool StatusChannel::CanQueue(std::size_t size) const {
    if (link_ == Link::OneWay || silent_)
        return pending_.size() < kMaxPending;
    if (link_ == Link::TwoWay && condition_.Known() && condition_.Offline())
        return false; // hold the rest back until the printer is ready
    const uint64_t unconfirmed = queued_ - taken_;
    return unconfirmed == 0 || unconfirmed + size <= kWindow;
}

bool StatusChannel::Send(const std::string& bytes, std::string& error) {
    while (error_.empty() && !Cancelled() && !CanQueue(bytes.size())) {
        // A full window needs an answer now; a printer that is offline is asked each interval.
        const bool held = condition_.Known() && condition_.Offline();
        if (link_ == Link::TwoWay && !silent_ && asking_ == 0 && round_.empty() &&
            (!held || Clock::now() >= nextRound_))
            StartRound();
        if (!Pump(NextTimeoutMs(Clock::now())))
            break;
    }
    if (error_.empty() && Cancelled())
        return SendCancelled(bytes);
    if (!error_.empty()) {
        error = error_;
        return false;
    }
    Queue(bytes);
    endQueued_ = confirmAsked_;
    // After the confirmation question nothing more is asked unless the printer is slow to
    // answer it (Finish): the receipt ends with its cut.
    if (link_ == Link::TwoWay && !silent_ && asking_ == 0 && !confirmAsked_ &&
        (!rounded_ || queued_ - taken_ >= kWindow / 2 || Clock::now() >= nextRound_))
        StartRound();
    // Out now what the output takes at once; the rest goes while the next bytes are made.
    bool going = Pump(0);
    // One-way: every byte is written before the next command, as before.
    while (going && (link_ == Link::OneWay || silent_) && !pending_.empty())
        going = Pump(kMaxSleepMs);
    if (!going && error_.empty() && Cancelled())
        return SendCancelled({});
    error = error_;
    return going;
}

// Cancelled: the commands in hand still go out whole to a printer that takes them at once, so
// the next job does not begin inside one; a printer that is offline gets nothing more.
bool StatusChannel::SendCancelled(const std::string& bytes) {
    if (link_ == Link::TwoWay && condition_.Known() && condition_.Offline())
        return false;
    Queue(bytes);
    const auto until = Clock::now() + kCancelDrain;
    while (!pending_.empty() && Clock::now() < until)
        if (!Pump(kMaxSleepMs, /*cancelled=*/true))
            break;
    return pending_.empty();
}

void StatusChannel::Queue(const std::string& bytes) {
    // Nothing is matched where nothing is asked.
    if (link_ != Link::OneWay && !silent_)
        ScanForQuestions(bytes, queued_);
    pending_ += bytes;
    queued_ += bytes.size();
}

// The printer answers DLE EOT n wherever it arrives: count each one the data holds, as its
// real-time scanner finds them (a DLE that does not begin one lets the next byte begin one).
void StatusChannel::ScanForQuestions(const std::string& bytes, uint64_t start) {
    auto at = [&](std::size_t i) -> uint8_t {
        // (The size check tells the compiler what carrySize_ never exceeds.)
        return i < carrySize_ && i < std::size(carry_)
                   ? carry_[i]
                   : static_cast<uint8_t>(bytes[i - carrySize_]);
    };
    const std::size_t total = carrySize_ + bytes.size();
    for (std::size_t i = 0; i + 2 < total; ++i)
        if (at(i) == kDle && at(i + 1) == kEot && at(i + 2) >= kFirstQuestion &&
            at(i + 2) <= kLastQuestion)
            expected_.push_back({0, start + (i + 3) - carrySize_});
    // A sequence may go on in the next command.
    const std::size_t keep = std::min<std::size_t>(2, total);
    uint8_t last[2] = {};
    for (std::size_t k = 0; k < keep; ++k)
        last[k] = at(total - keep + k);
    std::memcpy(carry_, last, keep);
    carrySize_ = keep;
}

void StatusChannel::StartRound() {
    rounded_ = true;
    round_ = {printer_status::kPrinter};
    AskNext();
}

void StatusChannel::AskNext() {
    // The rest of a round would follow the receipt's cut: only when the printer is slow to
    // confirm does Finish ask there.
    if (endQueued_ && !lateRounds_)
        round_.clear();
    if (round_.empty()) {
        Show();
        nextRound_ = Clock::now() + timing_.pollInterval;
        return;
    }
    const int n = round_.front();
    round_.pop_front();
    Ask(n);
}

void StatusChannel::Ask(int n) {
    const std::string question = {static_cast<char>(kDle), static_cast<char>(kEot),
                                  static_cast<char>(n)};
    carrySize_ = 0; // the question's DLE ends any sequence the data began
    pending_ += question;
    queued_ += question.size();
    expected_.push_back({n, queued_});
    asking_ = n;
    askedAt_ = Clock::now();
}

void StatusChannel::AskConfirmation(std::string& out) {
    if (link_ == Link::OneWay || silent_)
        return;
    out += {static_cast<char>(kGs), 'r', 1};
    confirmAsked_ = true;
}

void StatusChannel::TakeAnswers(const uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (printer_status::IsRealTimeStatus(b)) {
            if (expected_.empty())
                continue; // nothing was asked: not ours
            const Expect e = expected_.front();
            expected_.pop_front();
            taken_ = std::max(taken_, e.end);
            if (e.question == 0)
                continue; // the answer to a sequence inside the data
            heard_ = true;
            notTakingSaid_ = false;
            condition_.Take(e.question, b);
            if (e.question == asking_) {
                asking_ = 0;
                if (e.question == printer_status::kPrinter)
                    round_ = condition_.Offline() ? std::deque<int>{printer_status::kOfflineCause,
                                                                    printer_status::kErrors,
                                                                    printer_status::kRollSensor}
                                                  : std::deque<int>{printer_status::kRollSensor};
                AskNext();
            }
        } else if (printer_status::IsTransmittedStatus(b) && confirmAsked_ && !confirmed_) {
            // GS r 1 is answered once everything before it has printed.
            confirmed_ = true;
            heard_ = true;
            taken_ = queued_;
            condition_.TakePaperStatus(b);
        }
    }
}

void StatusChannel::TakeSideAnswer() {
    cups_sc_command_t command = CUPS_SC_CMD_NONE;
    cups_sc_status_t status = CUPS_SC_STATUS_NONE;
    char data[64];
    int size = sizeof data;
    sideAsked_ = false;
    const bool bidi = cupsSideChannelRead(&command, &status, data, &size, 1.0) == 0 &&
                      command == CUPS_SC_CMD_GET_BIDI && status == CUPS_SC_STATUS_OK && size >= 1 &&
                      data[0] != 0;
    Report("DEBUG", std::string("setwell: the backend ") + (bidi ? "carries" : "does not carry") +
                        " the printer's answers");
    if (!bidi) {
        link_ = Link::OneWay;
        expected_.clear();
        return;
    }
    link_ = Link::TwoWay;
    backChannel_ = true;
    if (queued_ > 0 && asking_ == 0 && !confirmAsked_)
        StartRound();
}

bool StatusChannel::Pump(int timeoutMs, bool cancelled) {
    if (Cancelled() && !cancelled)
        return false;
    pollfd fds[3];
    nfds_t count = 0;
    int outAt = -1, backAt = -1, sideAt = -1;
    if (!pending_.empty()) {
        outAt = static_cast<int>(count);
        fds[count++] = {out_, POLLOUT, 0};
    }
    if (backChannel_) {
        backAt = static_cast<int>(count);
        fds[count++] = {CUPS_BC_FD, POLLIN, 0};
    }
    if (sideAsked_) {
        sideAt = static_cast<int>(count);
        fds[count++] = {CUPS_SC_FD, POLLIN, 0};
    }
    const int ready = poll(fds, count, timeoutMs);
    if (ready < 0 && errno != EINTR) {
        error_ = std::strerror(errno);
        return false;
    }
    if (ready > 0) {
        if (outAt >= 0 && (fds[outAt].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(out_, pending_.data(), pending_.size());
            if (n > 0)
                pending_.erase(0, static_cast<std::size_t>(n));
            else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                error_ = n == 0 ? "the output took no bytes" : std::strerror(errno);
                return false;
            }
        }
        if (backAt >= 0 && (fds[backAt].revents & (POLLIN | POLLHUP | POLLERR))) {
            uint8_t buffer[1024];
            const ssize_t n =
                cupsBackChannelRead(reinterpret_cast<char*>(buffer), sizeof buffer, 0.0);
            if (n > 0)
                TakeAnswers(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || (fds[backAt].revents & (POLLHUP | POLLERR)))
                backChannel_ = false; // the backend is gone: nothing more comes back
        }
        if (sideAt >= 0 && (fds[sideAt].revents & (POLLIN | POLLHUP | POLLERR)))
            TakeSideAnswer();
    }
    RunTimers(Clock::now());
    return cancelled || !Cancelled();
}

void StatusChannel::RunTimers(Clock::time_point now) {
    if (sideAsked_ && link_ == Link::Asking && now - opened_ >= timing_.bidiWait) {
        // No answer: send as to a one-way link; a late answer still turns status on.
        link_ = Link::OneWay;
        expected_.clear();
    }
    if (link_ != Link::TwoWay || silent_)
        return;
    if (asking_ != 0 && !heard_ && now - askedAt_ >= timing_.silentAfter) {
        // The printer has never answered: it keeps no status, or nothing comes back.
        silent_ = true;
        asking_ = 0;
        round_.clear();
        expected_.clear();
        Report("DEBUG", "setwell: the printer answers no status questions");
        return;
    }
    if (asking_ != 0 && heard_ && !notTakingSaid_ && now - askedAt_ >= timing_.notTakingAfter) {
        Say(FilterText::NotTaking);
        notTakingSaid_ = true;
        problemSaid_ = true;
        problem_ = FilterText::NotTaking;
    }
    if (asking_ == 0 && round_.empty() && rounded_ && now >= nextRound_ && !pending_.empty() &&
        !confirmAsked_)
        StartRound();
}

int StatusChannel::NextTimeoutMs(Clock::time_point now) const {
    int ms = kMaxSleepMs;
    if (link_ == Link::TwoWay && asking_ == 0 && rounded_)
        ms = std::min(ms, MsUntil(nextRound_, now));
    return ms;
}

void StatusChannel::Show() {
    const std::vector<std::string> now = condition_.Reasons();
    std::string added, removed;
    for (const std::string& r : PrinterCondition::ManagedReasons()) {
        const bool on = std::find(now.begin(), now.end(), r) != now.end();
        if (on && !shown_.count(r)) {
            added += (added.empty() ? "" : ",") + r;
            shown_.insert(r);
        } else if (!on && shown_.count(r)) {
            removed += (removed.empty() ? "" : ",") + r;
            shown_.erase(r);
        }
    }
    if (!removed.empty())
        Report("STATE", "-" + removed);
    if (!added.empty())
        Report("STATE", "+" + added);
    FilterText text = FilterText::Ready;
    if (condition_.Problem(text)) {
        if (!problemSaid_ || text != problem_)
            Say(text);
        problemSaid_ = true;
        problem_ = text;
    } else if (problemSaid_) {
        Say(FilterText::Ready);
        problemSaid_ = false;
    }
}

void StatusChannel::Say(FilterText text) {
    Report("INFO", Text(text, language_));
}

StatusChannel::Outcome StatusChannel::Finish(std::string& error) {
    // A printer with paper answers the confirmation at once: status questions only when it
    // does not, so nothing follows the receipt's end on the printer's side.
    const auto start = Clock::now();
    nextRound_ = std::max(nextRound_, start + timing_.pollInterval);
    lastProblem_ = start;
    auto waiting = [&] {
        if (!pending_.empty())
            return true;
        if (!confirmAsked_ || confirmed_ || silent_ || link_ == Link::OneWay)
            return false;
        // A printer that answers questions but not this one gives up after a while, unless
        // it says why it does not print.
        return Clock::now() - lastProblem_ < timing_.confirmWait;
    };
    while (waiting()) {
        if (condition_.Known() && condition_.Offline())
            lastProblem_ = Clock::now();
        if (link_ == Link::TwoWay && !silent_ && asking_ == 0 && round_.empty() &&
            Clock::now() >= nextRound_) {
            lateRounds_ = true;
            StartRound();
        }
        if (!Pump(NextTimeoutMs(Clock::now()))) {
            if (Cancelled())
                return Outcome::Cancelled;
            error = error_;
            return Outcome::Failed;
        }
    }
    if (confirmed_) {
        Show(); // the problems shown while it waited are gone
        Report("DEBUG", "setwell: the printer confirmed the receipt printed");
        return Outcome::Printed;
    }
    Report("STATE", std::string("+") + kUnconfirmedReason);
    Say(link_ == Link::OneWay ? FilterText::OneWay : FilterText::Unconfirmed);
    return Outcome::Unconfirmed;
}
