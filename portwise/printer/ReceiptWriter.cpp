#include "ReceiptWriter.h"

#include "OutputLines.h"
#include "ReceiptRenderer.h"

#include <csignal>
#include <fstream>
#include <optional>
#include <pthread.h>
#include <sched.h>

namespace {

// Receipts that may wait for their picture; beyond that a flood would only pile up memory.
constexpr std::size_t kMaxWaiting = 64;

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

std::string ReceiptText(const Receipt& r) {
    std::string text = r.text;
    if (r.cut != CutKind::None)
        text += r.cut == CutKind::Partial ? "[partial cut]\n" : "[full cut]\n";
    for (const auto& k : r.kicks)
        text += "[drawer kick pin " + std::to_string(k.pin) + " " + std::to_string(k.onMs) + "/" +
                std::to_string(k.offMs) + " ms]\n";
    return text;
}

ReceiptWriter::ReceiptWriter(bool render) : render_(render) {
    // Signals are the printer thread's business: this thread never takes them.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    thread_ = std::thread([this] {
        // Drawing waits for spare time: taking bytes from the host always comes first.
        sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
        Run();
    });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

ReceiptWriter::~ReceiptWriter() {
    Finish();
}

void ReceiptWriter::Submit(FinishedJob job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Far behind: this receipt is written without its picture, and its layout is not kept.
        if (render_ && queue_.size() >= kMaxWaiting) {
            job.behind = true;
            job.receipt.runs = {};
            job.receipt.rasters = {};
        }
        queue_.push_back(std::move(job));
    }
    cv_.notify_one();
}

void ReceiptWriter::Finish() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void ReceiptWriter::Run() {
    std::optional<ReceiptRenderer> renderer; // made on this thread, when first needed
    for (;;) {
        FinishedJob job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            cv_.wait(lock, [this] { return done_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        Handle(job, renderer);
    }
}

void ReceiptWriter::Handle(FinishedJob& job, std::optional<ReceiptRenderer>& renderer) {
    JobReport report;
    report.number = job.number;
    report.source = job.source;
    report.bytes = job.bytes;
    report.receipt = &job.receipt;
    report.binPath = job.stem + ".bin";
    report.problem = job.problem;
    auto problem = [&report](const std::string& text) {
        report.problem += (report.problem.empty() ? "" : "; ") + text;
    };
    if (!job.receipt.HasPaper()) {
        report.output = JobReport::Output::NoPaper;
    } else {
        if (!WriteText(job.stem + ".txt", ReceiptText(job.receipt)))
            problem("cannot write " + job.stem + ".txt");
        if (!render_) {
            report.output = JobReport::Output::RenderOff;
        } else if (job.behind) {
            report.output = JobReport::Output::Behind;
        } else {
            if (!renderer)
                renderer.emplace();
            report.pngPath = job.stem + ".png";
            std::string error;
            if (!ReceiptRenderer::SavePng(renderer->Render(job.receipt), report.pngPath, error)) {
                report.output = JobReport::Output::Failed;
                problem(error);
            }
        }
    }
    SayLine(PrinterTexts::JobLine(report));
}
