#include "PrintSession.h"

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
    if (status_.Offline() || !held_.empty()) {
        // Offline: the bytes wait in the receive buffer and only real-time commands act.
        interpreter_.Arrived(data, size, answers);
        held_.insert(held_.end(), data, data + size);
        return;
    }
    Print(data, size, answers);
}

std::size_t PrintSession::Room() const {
    if (!status_.Offline())
        return SIZE_MAX;
    return held_.size() < kReceiveBuffer ? kReceiveBuffer - held_.size() : 0;
}

void PrintSession::StatusChanged(std::string* reply) {
    std::string discarded;
    std::string& answers = reply ? *reply : discarded;
    interpreter_.StatusChanged(answers);
    if (status_.Offline() || held_.empty())
        return;
    // Back online: what waited prints now.
    std::vector<uint8_t> waiting;
    waiting.swap(held_);
    Print(waiting.data(), waiting.size(), answers);
    if (inputEnded_) {
        inputEnded_ = false;
        EndInput();
    }
}

void PrintSession::Print(const uint8_t* data, std::size_t size, std::string& answers) {
    while (size > 0) {
        if (!job_)
            OpenJob();
        const std::size_t used = interpreter_.Feed(data, size, answers);
        Keep(data, used);
        data += used;
        size -= used;
        if (interpreter_.ReceiptEnded())
            EndJob(ReceiptEnd::Cut);
    }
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
    if (!held_.empty()) {
        inputEnded_ = true; // after what waits has printed; its job line comes then
        return true;
    }
    interpreter_.ResetStream();
    if (!job_)
        return false;
    EndJob(ReceiptEnd::StreamEnd, idleSeconds);
    return true;
}

void PrintSession::Stop() {
    if (!held_.empty()) {
        // Still offline: what waited is kept with the job, unprinted.
        if (!job_)
            OpenJob();
        Keep(held_.data(), held_.size());
        problem_ += (problem_.empty() ? "" : "; ") + std::to_string(held_.size()) +
                    " bytes not printed (offline)";
        held_.clear();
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
