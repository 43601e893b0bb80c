#include "TestReceipt.h"

#include "PrintSystem.h"
#include "SetwellTexts.h"

QString TestReceiptText(const TestReceiptFacts& f) {
    return SetwellTexts::TestReceipt(f.printerName, f.model, f.models, f.port,
                                     f.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString PrinterProblem(const QStringList& reasons) {
    // IPP's keywords, with or without their -error/-warning/-report ending, most telling first.
    static const std::pair<const char*, QString (*)()> known[] = {
        {"media-empty", SetwellTexts::PrinterOutOfPaper},
        {"media-needed", SetwellTexts::PrinterOutOfPaper},
        {"door-open", SetwellTexts::PrinterCoverOpen},
        {"cover-open", SetwellTexts::PrinterCoverOpen},
        {"media-jam", SetwellTexts::PrinterPaperJam},
        {"offline", SetwellTexts::PrinterOffline},
        {"other", SetwellTexts::PrinterFault},
    };
    auto base = [](const QString& reason) {
        for (const char* end : {"-error", "-warning", "-report"})
            if (reason.endsWith(QLatin1String(end)))
                return reason.chopped(static_cast<int>(qstrlen(end)));
        return reason;
    };
    for (const auto& [keyword, text] : known)
        for (const QString& r : reasons)
            if (base(r) == QLatin1String(keyword))
                return text();
    return {};
}

namespace {
// The printer-state-reason the receipt driver leaves when the printer never confirmed a job: the
// job keeps it in its job-printer-state-reasons once it completed (its message text does not).
constexpr char kUnconfirmedReason[] = "com.setwell.print-unconfirmed-report";
} // namespace

TestReceiptJob::TestReceiptJob(const QString& queue, std::chrono::milliseconds wait)
    : queue_(queue), wait_(wait) {}

QString TestReceiptJob::JobName() const {
    return QStringLiteral("%1-%2").arg(queue_).arg(job_);
}

TestReceiptLook TestReceiptJob::Print(PrintSystem& system, const QString& text) {
    using Stage = TestReceiptLook::Stage;
    const auto job = system.PrintText(queue_, SetwellTexts::TestReceiptTitle(), text.toUtf8());
    if (!job)
        return {Stage::NotPrinted, SetwellTexts::TestReceiptNotPrinted(system.LastError())};
    job_ = *job;
    deadline_ = std::chrono::steady_clock::now() + wait_;
    return {Stage::Waiting, {}};
}

TestReceiptLook TestReceiptJob::Follow(PrintSystem& system) {
    using Stage = TestReceiptLook::Stage;
    using State = JobStatus::State;
    const auto status = system.JobStatusOf(job_);
    if (!status)
        return {Stage::NotPrinted, SetwellTexts::TestReceiptNotPrinted(system.LastError())};
    // A queue that cannot say what its printer reports is taken as reporting nothing.
    const auto printer = system.PrinterStatusOf(queue_);
    const QString problem = printer ? PrinterProblem(printer->reasons) : QString();
    switch (status->state) {
    case State::Completed:
        // The job left the queue while the printer says it cannot print: it did not print.
        if (!problem.isEmpty())
            return {Stage::NotPrinted, SetwellTexts::TestReceiptNotPrinted(problem)};
        // The driver completes a job the printer never confirmed after a bounded wait, marking
        // it so: that is no "printed".
        if (status->printerReasons.contains(QLatin1String(kUnconfirmedReason)))
            return {Stage::NotPrinted,
                    SetwellTexts::TestReceiptUnconfirmed(JobName(), status->printerMessage)};
        return {Stage::Printed, SetwellTexts::TestReceiptCompleted(JobName())};
    case State::Canceled:
    case State::Aborted:
        return {Stage::NotPrinted, SetwellTexts::TestReceiptNotPrinted(SetwellTexts::JobEnded(
                                       JobName(), status->printerMessage, status->reasons))};
    default:
        break;
    }
    // A fault the printer names is waited for, however long: the receipt prints once it is put
    // right, or the user cancels it.
    if (!problem.isEmpty())
        return {Stage::PrinterProblem, SetwellTexts::TestReceiptWaitsForPrinter(problem)};
    if (std::chrono::steady_clock::now() < deadline_)
        return {Stage::Waiting, {}};
    return {Stage::StillWaiting,
            SetwellTexts::TestReceiptStillWaiting(
                JobName(), static_cast<int>(std::chrono::ceil<std::chrono::seconds>(wait_).count()),
                status->printerMessage)};
}

TestReceiptLook TestReceiptJob::Cancel(PrintSystem& system) {
    using Stage = TestReceiptLook::Stage;
    if (!system.CancelJob(job_))
        return {Stage::NotPrinted,
                SetwellTexts::TestReceiptCancelFailed(JobName(), system.LastError())};
    // It may have ended just before: then that is what to say.
    if (const auto status = system.JobStatusOf(job_);
        status && status->state == JobStatus::State::Completed)
        return Follow(system);
    return {Stage::Cancelled, SetwellTexts::TestReceiptCancelled(JobName())};
}
