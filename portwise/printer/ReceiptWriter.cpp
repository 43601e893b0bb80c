#include "ReceiptWriter.h"

#include "OutputLines.h"
#include "ReceiptRenderer.h"

#include <QBuffer>
#include <csignal>
#include <optional>
#include <pthread.h>
#include <sched.h>

namespace {

// Receipts that may wait for their picture before the printer holds its intake (a flood would
// only pile up memory); it takes bytes again once this many are left.
constexpr std::size_t kMaxWaiting = 64;
constexpr std::size_t kCaughtUp = kMaxWaiting / 2;
// A line this long without a byte counts as quiet; a picture waits for that at the most this.
constexpr auto kQuiet = std::chrono::milliseconds(50);
constexpr auto kLongestWait = std::chrono::seconds(2);

int64_t Nanoseconds(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The picture as a PNG file's bytes; empty when it cannot be encoded.
QByteArray PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

void AddProblem(std::string& problems, const std::string& problem) {
    problems += (problems.empty() ? "" : "; ") + problem;
}

} // namespace

std::string ReceiptText(const Receipt& r) {
    std::string text = r.text;
    if (r.cut != CutKind::None)
        text += r.cut == CutKind::Partial ? "[partial cut]\n" : "[full cut]\n";
    text += PrinterTexts::KicksText(r, "[", "]\n");
    text += PrinterTexts::UnknownPagesText(r, "[", "]\n");
    return text;
}

ReceiptWriter::ReceiptWriter(const ReceiptFolder& folder, bool render)
    : folder_(folder), render_(render) {
    // Signals are the printer thread's business: this thread never takes them.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    thread_ = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

ReceiptWriter::~ReceiptWriter() {
    Finish();
}

void ReceiptWriter::Submit(FinishedJob job) {
    bool first = false;
    {
        job.wantsPicture = job.receipt.WantsPicture();
        std::lock_guard<std::mutex> lock(mutex_);
        if (render_ && job.wantsPicture && ++waitingPictures_ >= kMaxWaiting)
            behind_.store(true, std::memory_order_relaxed);
        first = queue_.empty();
        queue_.push_back(std::move(job));
    }
    // The thread takes the whole queue at once: it was woken for the first job already.
    if (first)
        cv_.notify_one();
}

bool ReceiptWriter::Behind() const {
    return behind_.load(std::memory_order_relaxed);
}

void ReceiptWriter::NoteInput() {
    lastInput_.store(Nanoseconds(std::chrono::steady_clock::now()), std::memory_order_relaxed);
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

// Jobs are reported in order. A picture is drawn once the line is quiet (or the receipt has
// waited long enough): drawing never competes with a host that is sending. Jobs behind it
// have their text written at once and keep no more than their report meanwhile, so a flood
// does not pile up memory.
void ReceiptWriter::Run() {
    std::optional<ReceiptRenderer> renderer; // made on this thread, when first needed
    std::deque<FinishedJob> pending;         // in order; only the front may wait
    for (;;) {
        std::deque<FinishedJob> incoming;
        bool stopping = false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            auto due = [&] { return !pending.empty() && PictureDue(pending.front()); };
            while (!done_ && queue_.empty() && !due()) {
                if (pending.empty())
                    cv_.wait(lock);
                else
                    cv_.wait_until(lock, NextDue(pending.front()));
            }
            incoming.swap(queue_);
            stopping = done_;
        }
        for (auto& job : incoming) {
            std::string error;
            if (job.receipt.HasPaper() &&
                !folder_.Write(job.number, ".txt", ReceiptText(job.receipt), error))
                AddProblem(job.problem, error);
            if (!NeedsPicture(job)) { // its report is all that is left to give: free the rest
                std::string().swap(job.receipt.text);
                std::vector<TextRun>().swap(job.receipt.runs);
                std::vector<RasterMark>().swap(job.receipt.rasters);
            }
            pending.push_back(std::move(job));
        }
        while (!pending.empty()) {
            FinishedJob& job = pending.front();
            if (NeedsPicture(job)) {
                if (!stopping && !PictureDue(job))
                    break;
                Draw(job, renderer);
                std::lock_guard<std::mutex> lock(mutex_);
                if (--waitingPictures_ <= kCaughtUp && behind_.exchange(false))
                    caughtUp_.Signal();
            } else {
                Report(job, {});
            }
            pending.pop_front();
        }
        if (stopping && pending.empty()) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty())
                return;
        }
    }
}

bool ReceiptWriter::NeedsPicture(const FinishedJob& job) const {
    return render_ && job.wantsPicture;
}

std::chrono::steady_clock::time_point ReceiptWriter::NextDue(const FinishedJob& job) const {
    const auto quietAt = std::chrono::steady_clock::time_point(
                             std::chrono::nanoseconds(lastInput_.load(std::memory_order_relaxed))) +
                         kQuiet;
    return std::min(job.finished + kLongestWait, quietAt);
}

bool ReceiptWriter::PictureDue(const FinishedJob& job) const {
    // Behind, the printer holds the line until pictures are drawn: the line is quiet for them.
    return Behind() || std::chrono::steady_clock::now() >= NextDue(job);
}

void ReceiptWriter::Draw(FinishedJob& job, std::optional<ReceiptRenderer>& renderer) {
    // Drawing takes spare time only: taking bytes from the host always comes first, unless the
    // printer is holding the host until the pictures are drawn.
    sched_param param{};
    if (!Behind())
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
    if (!renderer)
        renderer.emplace();
    const QByteArray png = PngBytes(renderer->Render(job.receipt));
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
    std::string error = "cannot encode the picture";
    const bool saved =
        !png.isEmpty() &&
        folder_.Write(job.number, ".png", std::string_view(png.constData(), png.size()), error);
    if (!saved)
        AddProblem(job.problem, error);
    Report(job, saved ? job.stem + ".png" : std::string());
}

void ReceiptWriter::Report(const FinishedJob& job, const std::string& png) {
    JobReport report;
    report.number = job.number;
    report.source = job.source;
    report.bytes = job.bytes;
    report.receipt = &job.receipt;
    report.binPath = job.stem + ".bin";
    report.problem = job.problem;
    report.idleSeconds = job.idleSeconds;
    report.pngPath = png;
    if (!job.receipt.HasPaper())
        report.output = JobReport::Output::NoPaper;
    else if (!job.wantsPicture) // its runs may be gone: only its report was left to give
        report.output = JobReport::Output::NoInk;
    else if (!render_)
        report.output = JobReport::Output::RenderOff;
    else
        report.output = png.empty() ? JobReport::Output::Failed : JobReport::Output::Png;
    SayLine(PrinterTexts::JobLine(report));
}
