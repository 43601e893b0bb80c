#include "TestReceipt.h"

#include "PrintSystem.h"
#include "SetwellTexts.h"

#include <thread>

namespace {
constexpr std::chrono::milliseconds kPollPeriod{200};
} // namespace

QString TestReceiptText(const TestReceiptFacts& f) {
    return SetwellTexts::TestReceipt(f.printerName, f.model, f.models, f.port,
                                     f.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

TestPrintResult PrintTestReceipt(PrintSystem& system, const QString& queue, const QString& text,
                                 std::chrono::milliseconds wait) {
    const auto job = system.PrintText(queue, SetwellTexts::TestReceiptTitle(), text.toUtf8());
    if (!job)
        return {false, SetwellTexts::TestReceiptNotPrinted(system.LastError())};
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::optional<JobStatus> status;
    for (;;) {
        status = system.JobStatusOf(*job);
        if (!status)
            return {false, SetwellTexts::TestReceiptNotPrinted(system.LastError())};
        if (status->Ended() || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kPollPeriod);
    }
    const QString jobName = QStringLiteral("%1-%2").arg(queue).arg(*job);
    switch (status->state) {
    case JobStatus::State::Completed:
        return {true, SetwellTexts::TestReceiptCompleted(jobName)};
    case JobStatus::State::Canceled:
    case JobStatus::State::Aborted:
        return {false, SetwellTexts::TestReceiptNotPrinted(SetwellTexts::JobEnded(
                           jobName, status->printerMessage, status->reasons))};
    default:
        return {false, SetwellTexts::TestReceiptStillWaiting(
                           jobName,
                           static_cast<int>(std::chrono::ceil<std::chrono::seconds>(wait).count()),
                           status->printerMessage)};
    }
}
