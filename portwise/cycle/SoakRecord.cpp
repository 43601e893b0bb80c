/*
 * Keeps one run's report under a mutex. Begin resets it. Each cycle is framed by BeginCycle and
 * EndCycle, with one TargetDone per target that got its turn in between. SetIdentity, SetRunStatus
 * and SetEndStatus add the printers' answers. Most changes bump version_, though BeginCycle does
 * not, so a caller can compare Version and take a Snapshot copy only when something changed. Each
 * target's outcomes are also laid on a timeline of at most kMaxBuckets buckets, which widen as the
 * run grows. JudgeTarget and JudgeRun turn a report into pass or fail with a reason.
 */
#include "SoakRecord.h"

#include <openssl/evp.h>

#include <cstdio>

namespace {

constexpr std::size_t kDigestHexDigits = 16;
constexpr std::size_t kPreviewBytes = 40;

enum Place { PlaceReached, PlaceFailed, PlaceSkipped };

std::string Hex(const unsigned char* data, std::size_t n) {
    // Lower-case hex, two digits per byte.
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0F];
    }
    return out;
}

void Place(SoakTimeline& timeline, long cycle, int what) {
    // Cycle 0 means no cycle has begun yet; such outcomes are counted but not placed.
    if (cycle < 1)
        return;
    // Twice as wide buckets when the cycle lies beyond the last one.
    while (cycle > timeline.cyclesPerBucket * static_cast<long>(SoakTimeline::kMaxBuckets)) {
        // Neighbouring buckets are summed in pairs, and an odd last bucket stays as it is.
        // Example: with 1 cycle per bucket and cycle kMaxBuckets + 1, each bucket then covers 2
        // cycles and the cycle lands at index kMaxBuckets / 2, rounded down.
        std::vector<SoakTimeline::Bucket> merged;
        for (std::size_t i = 0; i < timeline.buckets.size(); i += 2) {
            SoakTimeline::Bucket b = timeline.buckets[i];
            if (i + 1 < timeline.buckets.size()) {
                b.reached += timeline.buckets[i + 1].reached;
                b.failed += timeline.buckets[i + 1].failed;
                b.skipped += timeline.buckets[i + 1].skipped;
            }
            merged.push_back(b);
        }
        timeline.buckets = std::move(merged);
        timeline.cyclesPerBucket *= 2;
    }
    // Example: with 4 cycles per bucket, cycle 9 goes to index 2; any buckets skipped over are
    // created empty.
    const auto index = static_cast<std::size_t>((cycle - 1) / timeline.cyclesPerBucket);
    if (timeline.buckets.size() <= index)
        timeline.buckets.resize(index + 1);
    SoakTimeline::Bucket& b = timeline.buckets[index];
    (what == PlaceReached ? b.reached : what == PlaceFailed ? b.failed : b.skipped) += 1;
}

} // namespace

void DescribeText(const std::vector<uint8_t>& data, SoakRunInfo& run) {
    run.textBytes = data.size();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Only the first 16 hex digits of the SHA-256 digest are kept; if hashing fails, the digest is
    // left as it was.
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) == 1)
        run.textDigest = Hex(digest, length).substr(0, kDigestHexDigits);
    run.textPreview.clear();
    for (std::size_t i = 0; i < data.size() && i < kPreviewBytes; ++i) {
        const uint8_t b = data[i];
        // The backslash is escaped too, so every \x in the preview marks an escaped byte.
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            run.textPreview += static_cast<char>(b);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
            run.textPreview += escaped;
        }
    }
    // Example: a 41-byte text shows its first 40 bytes followed by "...".
    if (data.size() > kPreviewBytes)
        run.textPreview += "...";
}

PrinterProblems ProblemsOf(const PrinterStatus& s) {
    const auto bit = [&s](std::size_t n, int b) {
        // An unanswered byte yields no problem bits.
        return s.bytes[n - 1] && ((*s.bytes[n - 1] >> b) & 1);
    };
    PrinterProblems p;
    // DLE EOT 2: cover open (2), stopped by paper end (5), an error (6); DLE EOT 4: either bit of
    // the end sensor (printers differ); DLE EOT 3: cutter (3), unrecoverable (5) and
    // automatically recoverable (6) errors.
    p.coverOpen = bit(2, 2);
    // Example: a DLE EOT 4 answer of 0x72 has bits 5 and 6 set, so paper end is reported.
    p.paperEnd = bit(2, 5) || bit(4, 5) || bit(4, 6);
    p.error = bit(2, 6) || bit(3, 3) || bit(3, 5) || bit(3, 6);
    return p;
}

TargetVerdict JudgeTarget(const SoakTarget& t, double passRatio) {
    TargetVerdict v;
    // A target that never had a turn is neither passed nor judged on its counts.
    if (t.cycles == 0) {
        v.reason = TargetVerdictReason::NeverTried;
        return v;
    }
    // Reached is not printed: what the printer said at the end outweighs the counts.
    if (t.endStatus && ProblemsOf(*t.endStatus).Any()) {
        v.reason = TargetVerdictReason::PrinterProblem;
        return v;
    }
    // Fine at the end, but not all the while: a receipt sent while it was out of paper is lost.
    if (t.firstProblem) {
        v.reason = TargetVerdictReason::PrinterProblemDuringRun;
        return v;
    }
    if (t.failed == 0) {
        v.pass = true;
        v.reason = TargetVerdictReason::AllReached;
        return v;
    }
    // Compared in whole cycles, so a ratio of 1 is "every cycle" exactly.
    v.pass = static_cast<double>(t.reached) >= passRatio * static_cast<double>(t.cycles) - 1e-9;
    // Example: with ratio 0.95, 95 of 100 reached passes; the 1e-9 absorbs rounding in the
    // product. At ratio 1 or more a miss is Failed, and below it BelowRatio.
    v.reason = v.pass           ? TargetVerdictReason::RatioMet
               : passRatio >= 1 ? TargetVerdictReason::Failed
                                : TargetVerdictReason::BelowRatio;
    return v;
}

RunVerdict JudgeRun(const SoakReport& report, double passRatio) {
    RunVerdict v;
    // The checks run in this order, so a run that sent nothing or finished no cycle is judged
    // before any target is.
    if (report.run.ended == RunEnd::NothingSent) {
        v.reason = RunVerdictReason::NothingSent;
        return v;
    }
    if (report.run.cyclesDone == 0) {
        v.reason = RunVerdictReason::NoCycle;
        return v;
    }
    for (const SoakTarget& t : report.targets)
        v.count += JudgeTarget(t, passRatio).pass ? 0 : 1;
    // v.count is the number of failing targets, and any at all fails the run.
    if (v.count > 0) {
        v.reason = RunVerdictReason::TargetsFailed;
        return v;
    }
    if (report.run.ended == RunEnd::Failure) {
        v.reason = RunVerdictReason::StoppedByFailure;
        return v;
    }
    // With cyclesAsked 0, a stop is never early; otherwise, stopping before the asked count is.
    if (report.run.ended == RunEnd::Stopped && report.run.cyclesAsked > 0 &&
        report.run.cyclesDone < report.run.cyclesAsked) {
        v.reason = RunVerdictReason::StoppedEarly;
        return v;
    }
    v.pass = true;
    v.reason = RunVerdictReason::AllPassed;
    return v;
}

void SoakRecord::Begin(const SoakRunInfo& run, const std::vector<SoakTarget>& targets) {
    std::lock_guard lock(mutex_);
    report_.run = run;
    // The end starts equal to the start, so the duration reads zero until something happens.
    report_.run.end = run.start;
    report_.targets = targets;
    // cycle_ restarts at 0, so outcomes before the first BeginCycle stay off the timelines.
    doneThisCycle_.assign(targets.size(), false);
    cycle_ = 0;
    ++version_;
}

void SoakRecord::SetIdentity(std::size_t index, const PrinterIdentity& identity) {
    std::lock_guard lock(mutex_);
    if (index < report_.targets.size())
        report_.targets[index].identity = identity;
    ++version_;
}

void SoakRecord::SetEndStatus(std::size_t index, const PrinterStatus& status) {
    std::lock_guard lock(mutex_);
    if (index < report_.targets.size())
        report_.targets[index].endStatus = status;
    ++version_;
}

void SoakRecord::SetRunStatus(std::size_t index, const PrinterStatus& status) {
    // A status without problems is not recorded. Only the problem answers are counted, and the
    // first of them is kept.
    if (!ProblemsOf(status).Any())
        return;
    const WallClock::time_point now = WallClock::now();
    std::lock_guard lock(mutex_);
    if (index >= report_.targets.size())
        return;
    SoakTarget& t = report_.targets[index];
    ++t.problemAnswers;
    // The first problem keeps the cycle number current when the answer arrived.
    if (!t.firstProblem)
        t.firstProblem = SoakProblemSeen{cycle_, now, status};
    ++version_;
}

void SoakRecord::BeginCycle() {
    std::lock_guard lock(mutex_);
    // No version bump here; the new cycle shows only through TargetDone and EndCycle.
    ++cycle_;
    doneThisCycle_.assign(report_.targets.size(), false);
}

void SoakRecord::TargetDone(const TargetOutcome& o) {
    const WallClock::time_point now = WallClock::now();
    std::lock_guard lock(mutex_);
    // An outcome whose index lies outside the targets is ignored.
    if (o.index >= report_.targets.size())
        return;
    SoakTarget& t = report_.targets[o.index];
    doneThisCycle_[o.index] = true;
    ++t.cycles;
    t.bytes += o.bytes;
    t.writeTime += o.writeTime;
    if (o.reached) {
        ++t.reached;
        // A reached outcome ends the current failure streak, while longestFailureStreak keeps the
        // worst one.
        t.failureStreak = 0;
        Place(t.timeline, cycle_, PlaceReached);
    } else {
        ++t.failed;
        const SoakFailure f{cycle_, now, o.failure};
        if (!t.firstFailure)
            t.firstFailure = f;
        t.lastFailure = f;
        t.longestFailureStreak = std::max(t.longestFailureStreak, ++t.failureStreak);
        Place(t.timeline, cycle_, PlaceFailed);
    }
    report_.run.end = now;
    ++version_;
}

void SoakRecord::EndCycle() {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < report_.targets.size(); ++i) {
        // Targets with no outcome in this cycle, such as ports after one that did not open, count
        // as skipped.
        if (doneThisCycle_[i])
            continue;
        ++report_.targets[i].skipped;
        Place(report_.targets[i].timeline, cycle_, PlaceSkipped);
    }
    // cyclesDone follows the cycle count, so it includes cycles in which every target was skipped.
    report_.run.cyclesDone = cycle_;
    report_.run.end = WallClock::now();
    ++version_;
}

void SoakRecord::SetText(const std::vector<uint8_t>& data) {
    SoakRunInfo described;
    // The text is described outside the lock, and only the three text fields are copied, leaving
    // the rest of the run info untouched.
    DescribeText(data, described);
    std::lock_guard lock(mutex_);
    report_.run.textBytes = described.textBytes;
    report_.run.textDigest = described.textDigest;
    report_.run.textPreview = described.textPreview;
    ++version_;
}

void SoakRecord::SetMode(bool repeat, long cyclesAsked, int intervalMs) {
    std::lock_guard lock(mutex_);
    report_.run.repeat = repeat;
    report_.run.cyclesAsked = cyclesAsked;
    report_.run.intervalMs = intervalMs;
    ++version_;
}

void SoakRecord::End(RunEnd how) {
    std::lock_guard lock(mutex_);
    report_.run.ended = how;
    report_.run.end = WallClock::now();
    ++version_;
}

SoakReport SoakRecord::Snapshot() const {
    std::lock_guard lock(mutex_);
    // A copy is returned, so the caller reads it without holding the lock.
    return report_;
}

uint64_t SoakRecord::Version() const {
    std::lock_guard lock(mutex_);
    return version_;
}
