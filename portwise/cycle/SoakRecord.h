#pragma once
// What a cycle run did to each of its targets, for the soak report a QA lead signs: per target
// the cycles it was reached and failed in, the bytes it took and the time their writing took,
// its first and last failure, its longest streak of failures, a timeline of its cycles, and
// (when asked) the printer's identity at the start and its status at the end. The verdicts are
// worked out from it on demand. Words are not kept here: reasons and states are codes with
// their numbers, and the report's writers say them in the user's language.
//
// Threads: the run's worker feeds the record, any thread takes a Snapshot (a plain value) at
// any time; one lock guards it, held only for copying and counting.

#include "PrinterQuery.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using WallClock = std::chrono::system_clock;

// Why a target was not reached in a cycle.
enum class TargetFailureKind {
    OpenFailed,     // the serial port did not open (detail: the system's reason)
    WebProbeFailed, // the printer's web server did not answer 200 (httpStatus, or detail)
    ConnectFailed,  // the print port refused or did not answer (detail: the port)
    WriteFailed,    // not every byte went out (bytes of expected)
};

struct TargetFailure {
    TargetFailureKind kind = TargetFailureKind::OpenFailed;
    std::string detail;    // the system's or the link's words, as given
    long httpStatus = 0;   // WebProbeFailed: the status the web server answered (0: none)
    std::size_t bytes = 0; // WriteFailed: bytes that went out
    std::size_t expected = 0;
};

// One target's part of one cycle, as its sender saw it.
struct TargetOutcome {
    std::size_t index = 0; // the target's place in the run
    bool reached = false;  // opened (connected) and every byte written
    std::size_t bytes = 0; // bytes the target took (the whole data when reached)
    std::chrono::nanoseconds writeTime{0};
    TargetFailure failure; // when not reached

    // The write of expected bytes is over (bytes holds what went out): reached when all did.
    void Wrote(bool all, std::size_t expected) {
        reached = all;
        if (!all)
            failure = {TargetFailureKind::WriteFailed, {}, 0, bytes, expected};
    }
};

// How a run ended.
enum class RunEnd {
    Running,    // not yet
    Done,       // its cycles are done (a once run, or the cycles asked)
    Stopped,    // stopped by the user
    Failure,    // stopped by a failure
    NothingSent // the data could not be made (invalid HEX text): nothing was sent
};

struct SoakRunInfo {
    std::string kind;              // "serial" or "network"
    WallClock::time_point start{}; // when the run began
    WallClock::time_point end{};   // when it ended (or the last change while running)
    std::size_t textBytes = 0;     // the bytes of each cycle's data, without the header
    std::string textDigest;        // the first 16 hex digits of their SHA-256
    std::string textPreview;       // their start, printable ASCII, others as \xNN
    int intervalMs = 0;            // the pause after each cycle of a repeat run
    bool repeat = false;           // a repeat run (numbered headers, pauses)
    long cyclesAsked = 0;          // 0: no number (a once run asks 1)
    long cyclesDone = 0;           // cycles completed or ended early
    bool hex = false, newLine = false, chinese = false;
    bool identify = false; // identity and end status were asked
    int netPort = 0;       // network runs: the print port
    RunEnd ended = RunEnd::Running;
};

// The timeline of one target: its cycles in at most kMaxBuckets buckets of equal width
// (cyclesPerBucket doubles as the run grows), each with the cycles it was reached, failed and
// skipped in.
struct SoakTimeline {
    static constexpr std::size_t kMaxBuckets = 100;
    struct Bucket {
        long reached = 0, failed = 0, skipped = 0;
    };
    long cyclesPerBucket = 1;
    std::vector<Bucket> buckets;
};

struct SoakFailure {
    long cycle = 0; // 1-based, counted by the record (a once run's cycle is 1)
    WallClock::time_point time{};
    TargetFailure failure;
};

// A status answer during the run that said the printer cannot print.
struct SoakProblemSeen {
    long cycle = 0; // asked after this cycle
    WallClock::time_point time{};
    PrinterStatus status;
};

struct SoakTarget {
    std::string name;                        // device path, or address:port
    std::string settings;                    // serial: the settings text it was opened with
    std::optional<PrinterIdentity> identity; // asked at the start (identify)
    std::optional<PrinterStatus> endStatus;  // asked at the end (identify)
    // Asked after each cycle (identify): the answers that said it cannot print, the first kept.
    long problemAnswers = 0;
    std::optional<SoakProblemSeen> firstProblem;
    long cycles = 0; // cycles its turn came in (reached + failed)
    long reached = 0;
    long failed = 0;
    long skipped = 0; // cycles that ended early, before its turn
    uint64_t bytes = 0;
    std::chrono::nanoseconds writeTime{0};
    std::optional<SoakFailure> firstFailure, lastFailure;
    long longestFailureStreak = 0; // consecutive cycles failed
    long failureStreak = 0;        // the current streak
    SoakTimeline timeline;
};

struct SoakReport {
    SoakRunInfo run;
    std::vector<SoakTarget> targets;
};

// What a printer's status answer says keeps it from printing: paper end, cover open, or an
// error (DLE EOT 2 to 4; a near end is no problem yet).
struct PrinterProblems {
    bool paperEnd = false, coverOpen = false, error = false;
    bool Any() const { return paperEnd || coverOpen || error; }
};
PrinterProblems ProblemsOf(const PrinterStatus& status);

// Verdicts. PASS when the target was reached in at least passRatio of the cycles its turn came
// in and its printer, when asked, reported nothing that keeps it from printing (bytes that
// reached a printer out of paper were not printed); the run passes when every target passes
// and the run ran as asked.
enum class TargetVerdictReason {
    AllReached,
    RatioMet,
    Failed,
    BelowRatio,
    NeverTried,
    PrinterProblem, // reached, but its end status says it cannot print (ProblemsOf)
    // reached, but its status during the run said it could not print (firstProblem), though
    // not at the end: what was sent meanwhile may not have printed
    PrinterProblemDuringRun,
};
enum class RunVerdictReason {
    AllPassed,
    TargetsFailed, // count: the targets that failed
    StoppedByFailure,
    StoppedEarly, // stopped by the user before the cycles asked were done
    NoCycle,      // no cycle was done
    NothingSent
};

struct TargetVerdict {
    bool pass = false;
    TargetVerdictReason reason = TargetVerdictReason::NeverTried;
};
struct RunVerdict {
    bool pass = false;
    RunVerdictReason reason = RunVerdictReason::NoCycle;
    long count = 0; // TargetsFailed: how many
};

TargetVerdict JudgeTarget(const SoakTarget& target, double passRatio);
RunVerdict JudgeRun(const SoakReport& report, double passRatio);

// The record a run keeps. Begin comes first, End last; the rest in between, in cycle order.
class SoakRecord {
public:
    void Begin(const SoakRunInfo& run, const std::vector<SoakTarget>& targets);
    // The data of each cycle (without the header).
    void SetText(const std::vector<uint8_t>& data);
    // A once run became a repeat run, or the other way round.
    void SetMode(bool repeat, long cyclesAsked, int intervalMs);
    void SetIdentity(std::size_t index, const PrinterIdentity& identity);
    void SetEndStatus(std::size_t index, const PrinterStatus& status);
    // The status asked after the current cycle while the run goes on.
    void SetRunStatus(std::size_t index, const PrinterStatus& status);
    void BeginCycle();
    void TargetDone(const TargetOutcome& outcome);
    // The cycle is complete (targets without an outcome were skipped).
    void EndCycle();
    void End(RunEnd how);

    SoakReport Snapshot() const;
    // Grows with every change, so a writer can tell whether there is anything new.
    uint64_t Version() const;

private:
    mutable std::mutex mutex_;
    SoakReport report_;
    std::vector<bool> doneThisCycle_;
    long cycle_ = 0;
    uint64_t version_ = 0;
};

// The run's data as the report names it: length, short digest and printable start.
void DescribeText(const std::vector<uint8_t>& data, SoakRunInfo& run);
