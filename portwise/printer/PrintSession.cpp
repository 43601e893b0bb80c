#include "PrintSession.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

PrintSession::PrintSession(std::string source, const Setup& setup, const PrinterStatus& status,
                           ReceiptFolder& folder, ReceiptWriter& writer, PrinterTotals& totals)
    : source_(std::move(source)), setup_(setup), interpreter_(setup.config, setup.identity, status),
      folder_(folder), writer_(writer), totals_(totals) {}

void PrintSession::Take(const uint8_t* data, std::size_t size, std::string* reply) {
    lastByte_ = Clock::now();
    writer_.NoteInput();
    std::string discarded;
    std::string& answers = reply ? *reply : discarded;
    while (size > 0) {
        if (!job_) {
            job_ = folder_.Create();
            jobBytes_ = 0;
            problem_ = job_->bin ? std::string() : "cannot keep the bytes: " + job_->error;
        }
        const std::size_t used = interpreter_.Feed(data, size, answers);
        if (job_->bin && problem_.empty()) {
            std::size_t done = 0;
            while (done < used) {
                const ssize_t n = ::write(job_->bin.get(), data + done, used - done);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    problem_ = std::string("cannot keep the bytes: ") + std::strerror(errno);
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
        }
        jobBytes_ += used;
        data += used;
        size -= used;
        if (interpreter_.ReceiptEnded())
            EndJob(ReceiptEnd::Cut);
    }
}

std::optional<PrintSession::Clock::time_point> PrintSession::FlushDeadline() const {
    if (!job_ || setup_.flushAfter.count() <= 0 || interpreter_.InCommand())
        return std::nullopt;
    return lastByte_ + setup_.flushAfter;
}

void PrintSession::FlushIfDue(Clock::time_point now) {
    const auto deadline = FlushDeadline();
    if (deadline && now >= *deadline)
        EndJob(ReceiptEnd::Silence);
}

void PrintSession::EndInput() {
    interpreter_.ResetStream();
    if (job_)
        EndJob(ReceiptEnd::StreamEnd);
}

void PrintSession::Stop() {
    if (job_)
        EndJob(ReceiptEnd::StreamEnd);
}

void PrintSession::EndJob(ReceiptEnd why) {
    FinishedJob done;
    done.receipt = interpreter_.TakeReceipt(why);
    done.number = job_->number;
    done.source = source_;
    done.stem = job_->stem;
    done.bytes = jobBytes_;
    done.problem = problem_;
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
