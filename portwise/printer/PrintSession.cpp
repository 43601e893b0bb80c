#include "PrintSession.h"

#include "RealTimeCommands.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

PrintSession::PrintSession(std::string source, const Setup& setup, const PrinterStatus& status,
                           ReceiptFolder& folder, ReceiptWriter& writer, PrinterTotals& totals)
    : source_(std::move(source)), setup_(setup), status_(status),
      interpreter_(setup.config, setup.identity, status), folder_(folder), writer_(writer),
      totals_(totals) {}

void PrintSession::Take(const uint8_t* data, std::size_t size, std::string* reply) {
    lastByte_ = Clock::now();
    writer_.NoteInput();
    std::string discarded;
    std::string& answers = reply ? *reply : discarded;
    if (Holding()) {
        Hold(data, size, answers);
        return;
    }
    const std::size_t printed = Print(data, size, answers);
    if (printed < size)
        Hold(data + printed, size - printed, answers); // the pictures fell behind meanwhile
}

std::size_t PrintSession::Room() const {
    if (!Holding())
        return SIZE_MAX;
    const std::size_t waiting = held_.size() - heldStatusOnly_;
    if (waiting >= kReceiveBuffer || heldStatusOnly_ >= kHeldStatusPolls)
        return 0;
    return kReceiveBuffer - waiting;
}

void PrintSession::StatusChanged(std::string* reply) {
    std::string discarded;
    std::string& answers = reply ? *reply : discarded;
    interpreter_.StatusChanged(answers);
    PrintHeld(answers);
}

void PrintSession::Resume(std::string* reply) {
    std::string discarded;
    PrintHeld(reply ? *reply : discarded);
}

void PrintSession::Hold(const uint8_t* data, std::size_t size, std::string& answers) {
    // Bytes the interpreter read ahead of where the pictures fell behind were seen already.
    const uint64_t ahead = interpreter_.ScannedAhead();
    const std::size_t seen =
        ahead > held_.size()
            ? static_cast<std::size_t>(std::min<uint64_t>(ahead - held_.size(), size))
            : 0;
    interpreter_.Arrived(data + seen, size - seen, answers);
    held_.insert(held_.end(), data, data + size);
}

void PrintSession::PrintHeld(std::string& answers) {
    if (!Printing() || (held_.empty() && inputEnds_.empty()))
        return;
    lastByte_ = std::max(lastByte_, Clock::now()); // they reach the printer only now
    std::vector<uint8_t> waiting;
    waiting.swap(held_);
    std::vector<InputEnd> ends;
    ends.swap(inputEnds_);
    std::size_t at = 0, e = 0;
    for (;;) {
        const bool ended = e < ends.size();
        const std::size_t end = ended ? ends[e].at : waiting.size();
        // The answers of an input that ended go nowhere: its connection is gone.
        std::string gone;
        at += Print(waiting.data() + at, end - at, ended ? gone : answers);
        if (at < end || !ended)
            break;
        FinishInput(ends[e++].idleSeconds, false);
        if (!Printing())
            break;
    }
    // What is left (the pictures fell behind again) waits on, with where its inputs end.
    held_.assign(waiting.begin() + static_cast<std::ptrdiff_t>(at), waiting.end());
    for (; e < ends.size(); ++e)
        inputEnds_.push_back({ends[e].at - at, ends[e].idleSeconds});
    inputStart_ = inputStart_ > at ? inputStart_ - at : 0;
    heldStatusOnly_ = 0; // what is left counts in full: it is little and soon printed
}

std::size_t PrintSession::Print(const uint8_t* data, std::size_t size, std::string& answers) {
    std::size_t done = 0;
    while (done < size) {
        if (!job_)
            OpenJob();
        const std::size_t used = interpreter_.Feed(data + done, size - done, answers);
        Keep(data + done, used);
        done += used;
        if (interpreter_.ReceiptEnded()) {
            EndJob(ReceiptEnd::Cut);
            if (!Printing())
                break; // the rest waits until the pictures catch up
        }
    }
    return done;
}

void PrintSession::OpenJob() {
    job_ = folder_.Create();
    jobBytes_ = 0;
    problem_ = job_->bin ? std::string() : "cannot keep the bytes: " + job_->error;
}

void PrintSession::Keep(const uint8_t* data, std::size_t size) {
    if (job_->bin && problem_.empty() &&
        !WriteAll(job_->bin.get(), {reinterpret_cast<const char*>(data), size}))
        problem_ = std::string("cannot keep the bytes: ") + std::strerror(errno);
    jobBytes_ += size;
}

std::optional<PrintSession::Clock::time_point> PrintSession::FlushDeadline() const {
    // Offline nothing prints, and paper fed after a cut waits for the receipt it begins.
    if (!job_ || setup_.flushAfter.count() <= 0 || interpreter_.InCommand() || status_.Offline() ||
        !held_.empty() || interpreter_.OnlyPaperFed())
        return std::nullopt;
    return lastByte_ + setup_.flushAfter;
}

void PrintSession::FlushIfDue(Clock::time_point now) {
    const auto deadline = FlushDeadline();
    if (deadline && now >= *deadline)
        EndJob(ReceiptEnd::Silence);
}

bool PrintSession::EndInput(int idleSeconds) {
    if (held_.empty() && inputEnds_.empty())
        return FinishInput(idleSeconds, true);
    if (held_.size() == inputStart_)
        return false; // it sent nothing: nothing of it waits, and the stream goes on unbroken
    const bool statusOnly =
        OnlyRealTimeCommands(held_.data() + inputStart_, held_.size() - inputStart_);
    if (statusOnly && inputStart_ == 0 && inputEnds_.empty() && !interpreter_.InCommand()) {
        // A status poll (its answers given as they came) leaves nothing to print: it ends now,
        // offline too, and the next connection finds the printer free.
        std::string gone;
        std::vector<uint8_t> poll;
        poll.swap(held_);
        Print(poll.data(), poll.size(), gone);
        return FinishInput(idleSeconds, true);
    }
    interpreter_.ArrivalsEnded();
    if (statusOnly)
        heldStatusOnly_ += held_.size() - inputStart_;
    inputEnds_.push_back({held_.size(), idleSeconds}); // its job line comes once it has printed
    inputStart_ = held_.size();
    return true;
}

bool PrintSession::FinishInput(int idleSeconds, bool arrivalsToo) {
    interpreter_.ResetStream(arrivalsToo);
    if (!job_)
        return false;
    EndJob(ReceiptEnd::StreamEnd, idleSeconds);
    return true;
}

void PrintSession::Stop() {
    stopping_ = true; // what waits only for the pictures prints now; they are drawn at the end
    std::string gone;
    PrintHeld(gone);
    if (!held_.empty()) {
        // Still offline: what waited is kept with the job, unprinted.
        if (!job_)
            OpenJob();
        Keep(held_.data(), held_.size());
        problem_ += (problem_.empty() ? "" : "; ") + std::to_string(held_.size()) +
                    " bytes not printed (offline)";
        held_.clear();
        inputEnds_.clear();
    }
    if (job_)
        EndJob(ReceiptEnd::StreamEnd);
}

void PrintSession::EndJob(ReceiptEnd why, int idleSeconds) {
    FinishedJob done;
    done.receipt = interpreter_.TakeReceipt(why);
    done.number = job_->number;
    done.source = source_;
    done.stem = job_->stem;
    done.bytes = jobBytes_;
    done.problem = problem_;
    done.idleSeconds = idleSeconds;
    job_.reset(); // closes the raw file before the writer reports it

    const Receipt& r = done.receipt;
    ++totals_.jobs;
    totals_.receipts += r.HasPaper() ? 1 : 0;
    totals_.bytes += done.bytes;
    totals_.commands += r.commands;
    totals_.skipped += r.skipped;
    totals_.unknown += r.unknown;
    totals_.replyBytes += r.replyBytes;
    totals_.cuts += r.cut != CutKind::None ? 1 : 0;
    totals_.kicks += r.kickCount;
    writer_.Submit(std::move(done));
}
