// The record of a cycle run (the soak report's data): verdicts, the timeline, and real runs on
// socat ptys and loopback printers with a target that fails mid-run; the counts must match the
// bytes each target received. Runs under ThreadSanitizer too.

#include "CycleRun.h"
#include "LoopbackPrinter.h"
#include "NetCycle.h"
#include "RecordingCycleEvents.h"
#include "SerialCycle.h"
#include "SocatPair.h"
#include "WebFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using Kind = RecordingCycleEvents::Kind;
constexpr auto kIdle = std::chrono::seconds(30);

SoakTarget Target(long reached, long failed) {
    SoakTarget t;
    t.reached = reached;
    t.failed = failed;
    t.cycles = reached + failed;
    return t;
}

// Feeds a record one target's cycles: 'r' reached, 'f' failed, 's' skipped.
SoakReport Feed(const std::string& cycles) {
    SoakRecord record;
    record.Begin({}, {SoakTarget{}});
    for (char c : cycles) {
        record.BeginCycle();
        if (c != 's') {
            TargetOutcome o;
            o.reached = c == 'r';
            o.bytes = 10;
            o.failure.kind = TargetFailureKind::WriteFailed;
            record.TargetDone(o);
        }
        record.EndCycle();
    }
    record.End(RunEnd::Done);
    return record.Snapshot();
}

// A printer at the far end of a pty: takes everything, answers GS I 65 to 68 and DLE EOT n as
// the maker's printers do (or stays silent), and counts the bytes.
class ScriptedPrinter {
public:
    ScriptedPrinter(PtyPeer& peer, bool answers) : peer_(peer), answers_(answers) {
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedPrinter() {
        stop_ = true;
        thread_.join();
    }
    std::string Received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void Serve() {
        while (!stop_) {
            const std::string got = peer_.read(1, 20);
            if (got.empty())
                continue;
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                received_ += got;
                const std::size_t n = received_.size();
                if (answers_ && n >= 3 && received_[n - 3] == 0x1D && received_[n - 2] == 'I') {
                    const char* texts[] = {"5.7", "Maker", "Model X", "SN-1"};
                    const int f = static_cast<unsigned char>(received_[n - 1]) - 65;
                    if (f >= 0 && f < 4)
                        answer = std::string("_") + texts[f] + std::string(1, '\0');
                }
                if (answers_ && n >= 3 && received_[n - 3] == 0x10 && received_[n - 2] == 0x04)
                    answer = received_[n - 1] == 4 ? "\x7E" : "\x12";
            }
            if (!answer.empty())
                peer_.write(answer);
        }
    }
    PtyPeer& peer_;
    bool answers_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

} // namespace

TEST(SoakRecord, VerdictsFollowThePassRatioAndHowTheRunEnded) {
    struct Case {
        SoakTarget target;
        double ratio;
        bool pass;
        TargetVerdictReason reason;
    } cases[] = {
        {Target(10, 0), 1.0, true, TargetVerdictReason::AllReached},
        {Target(9, 1), 1.0, false, TargetVerdictReason::Failed},
        {Target(9, 1), 0.9, true, TargetVerdictReason::RatioMet},
        {Target(89, 11), 0.9, false, TargetVerdictReason::BelowRatio},
        {Target(0, 0), 0.0, false, TargetVerdictReason::NeverTried},
    };
    for (const Case& c : cases) {
        const TargetVerdict v = JudgeTarget(c.target, c.ratio);
        EXPECT_EQ(v.pass, c.pass) << c.target.reached << " " << c.ratio;
        EXPECT_EQ(v.reason, c.reason) << c.target.reached << " " << c.ratio;
    }

    SoakReport report;
    report.targets = {Target(5, 0), Target(5, 0)};
    report.run.cyclesDone = 5;
    report.run.cyclesAsked = 10;
    const struct {
        RunEnd end;
        bool pass;
        RunVerdictReason reason;
    } runs[] = {
        {RunEnd::Done, true, RunVerdictReason::AllPassed},
        {RunEnd::Running, true, RunVerdictReason::AllPassed}, // so far
        {RunEnd::Stopped, false, RunVerdictReason::StoppedEarly},
        {RunEnd::Failure, false, RunVerdictReason::StoppedByFailure},
        {RunEnd::NothingSent, false, RunVerdictReason::NothingSent},
    };
    for (const auto& r : runs) {
        report.run.ended = r.end;
        const RunVerdict v = JudgeRun(report, 1.0);
        EXPECT_EQ(v.pass, r.pass) << static_cast<int>(r.end);
        EXPECT_EQ(v.reason, r.reason) << static_cast<int>(r.end);
    }
    report.run.ended = RunEnd::Stopped;
    report.run.cyclesAsked = 0; // --forever, or Auto Send: stopping is how it ends
    EXPECT_TRUE(JudgeRun(report, 1.0).pass);
    report.targets[1] = Target(4, 1);
    const RunVerdict failed = JudgeRun(report, 1.0);
    EXPECT_EQ(failed.reason, RunVerdictReason::TargetsFailed);
    EXPECT_EQ(failed.count, 1);
}

TEST(SoakRecord, TheTimelineStaysSmallAndFailuresKeepTheirCyclesAndStreaks) {
    // 250 cycles: failed in 101-103 and 200, skipped in 250.
    std::string cycles(250, 'r');
    cycles.replace(100, 3, "fff");
    cycles[199] = 'f';
    cycles[249] = 's';
    const SoakTarget t = Feed(cycles).targets.at(0);
    EXPECT_EQ(t.cycles, 249);
    EXPECT_EQ(t.reached, 245);
    EXPECT_EQ(t.failed, 4);
    EXPECT_EQ(t.skipped, 1);
    EXPECT_EQ(t.bytes, 2490u);
    EXPECT_EQ(t.longestFailureStreak, 3);
    ASSERT_TRUE(t.firstFailure && t.lastFailure);
    EXPECT_EQ(t.firstFailure->cycle, 101);
    EXPECT_EQ(t.lastFailure->cycle, 200);

    // Twice as wide buckets until 250 cycles fit in 100: 4 cycles each.
    EXPECT_EQ(t.timeline.cyclesPerBucket, 4);
    ASSERT_EQ(t.timeline.buckets.size(), 63u);
    long reached = 0, failed = 0, skipped = 0;
    for (const auto& b : t.timeline.buckets) {
        reached += b.reached;
        failed += b.failed;
        skipped += b.skipped;
    }
    EXPECT_EQ(reached, 245);
    EXPECT_EQ(failed, 4);
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(t.timeline.buckets[25].failed, 3); // cycles 101-104
    EXPECT_EQ(t.timeline.buckets[25].reached, 1);
}

TEST(SoakRecord, ASerialRunCountsWhatEachPortTookAndItsPortTakenAwayMidRun) {
    std::vector<std::unique_ptr<SocatPair>> pairs;
    std::vector<std::unique_ptr<PtyPeer>> peers;
    for (int i = 0; i < 3; ++i) {
        pairs.push_back(std::make_unique<SocatPair>());
        ASSERT_TRUE(pairs.back()->ok());
        peers.push_back(std::make_unique<PtyPeer>(pairs.back()->b()));
    }
    ScriptedPrinter answering(*peers[0], true);
    ScriptedPrinter silent(*peers[1], false);
    ConsoleSnapshot s;
    for (const auto& p : pairs)
        s.ports.push_back({p->a(), "115200,N,8,1"});
    s.sendText = "soak test";
    s.sendNewLine = true;
    s.intervalMs = 1000; // room to take the third port away between two cycles
    s.identify = true;

    RecordingCycleEvents events;
    CycleRun run(std::make_unique<SerialCycle>(), events);
    run.SetRecording(true);
    run.Start(s, true);
    ASSERT_TRUE(events.waitFor(Kind::Done, 2));
    const std::string third = peers[2]->readQuiet(100);
    pairs[2]->stop();
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));

    const SoakReport r = run.Record()->Snapshot();
    EXPECT_EQ(r.run.kind, "serial");
    EXPECT_EQ(r.run.ended, RunEnd::Failure);
    EXPECT_EQ(r.run.textBytes, 11u);
    EXPECT_EQ(r.run.textDigest.size(), 16u);
    EXPECT_EQ(r.run.textPreview, "soak test\\x0D\\x0A");
    const long cycles = r.run.cyclesDone;
    EXPECT_GE(cycles, 3);
    ASSERT_EQ(r.targets.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(r.targets[i].reached, cycles) << i;
        EXPECT_EQ(r.targets[i].failed, 0) << i;
    }
    const SoakTarget& gone = r.targets[2];
    EXPECT_EQ(gone.reached, cycles - 1);
    EXPECT_EQ(gone.failed, 1);
    ASSERT_TRUE(gone.firstFailure);
    EXPECT_EQ(gone.firstFailure->cycle, cycles);
    EXPECT_EQ(gone.firstFailure->failure.kind, TargetFailureKind::OpenFailed);
    EXPECT_EQ(gone.firstFailure->failure.detail, "No such file or directory");
    // And GS I 67, and DLE EOT 1 after the first cycle, which it did not answer (then it was not
    // asked again while the run went on).
    EXPECT_EQ(gone.bytes + 3 + 3, third.size());
    EXPECT_FALSE(JudgeTarget(gone, 1.0).pass);
    // The answering printer reports paper end at the end (DLE EOT 4: 7Eh): reached in every
    // cycle, but nothing printed, so it fails as well.
    EXPECT_EQ(JudgeTarget(r.targets[0], 0.5).reason, TargetVerdictReason::PrinterProblem);
    EXPECT_TRUE(JudgeTarget(r.targets[1], 0.5).pass); // no answer is no problem reported
    EXPECT_EQ(JudgeRun(r, 0.5).reason, RunVerdictReason::TargetsFailed);
    EXPECT_EQ(JudgeRun(r, 0.5).count, 1); // the taken port met half of its cycles

    // Who the printers are (the silent one: no answer) and how they were at the end; the
    // questions are the only bytes the record does not count.
    PrinterIdentity expected{true, "Model X", "5.7", "Maker", "SN-1"};
    EXPECT_EQ(r.targets[0].identity, expected);
    EXPECT_EQ(r.targets[1].identity, PrinterIdentity{});
    ASSERT_TRUE(r.targets[0].endStatus);
    EXPECT_EQ(r.targets[0].endStatus->bytes[3], std::optional<uint8_t>(0x7E));
    EXPECT_EQ(r.targets[1].endStatus, PrinterStatus{});
    EXPECT_FALSE(r.targets[2].endStatus->Answered());
    // GS I 67, 65, 66, 68; DLE EOT 1-4 after every cycle but the last, and at the end.
    const std::size_t answeredQuestions = 4 * 3 + 4 * 3 * static_cast<std::size_t>(cycles);
    const std::size_t silentQuestions = 3 + 3 + 3; // the first of each; once while running
    EXPECT_TRUE(WaitUntil(5000,
                          [&] {
                              return answering.Received().size() ==
                                         r.targets[0].bytes + answeredQuestions &&
                                     silent.Received().size() ==
                                         r.targets[1].bytes + silentQuestions;
                          }))
        << answering.Received().size() << " " << r.targets[0].bytes;
    EXPECT_EQ(third.find("\x1DIC--->current count is: 1, time is: "), 0u);
}

TEST(SoakRecord, ANetworkPrinterStoppedAndBackCountsOneStreakOfFailures) {
    const std::string second = "127.77.40.2";
    LoopbackPrinter first("127.77.40.1");
    auto printer = std::make_unique<LoopbackPrinter>(second);
    ASSERT_TRUE(first.ok() && printer->ok());
    ConsoleSnapshot s;
    s.addresses = {first.address(), second};
    s.netPort = 9100;
    s.sendText = "net soak";
    s.intervalMs = 300; // the printer goes and comes back within a pause
    RecordingCycleEvents events;
    CycleRun run(std::make_unique<NetCycle>(
                     [](const std::string& a) { return a + " Creat connection failed."; }),
                 events);
    run.SetRecording(true);
    run.Start(s, true);
    ASSERT_TRUE(events.waitFor(Kind::Done, 2));
    ASSERT_TRUE(printer->waitForEndedJobs(2, 10000));
    const std::size_t before = printer->endedBytes().size();
    printer.reset(); // stopped: its web server and print port are gone
    ASSERT_TRUE(events.waitFor(Kind::Failure, 3));
    printer = std::make_unique<LoopbackPrinter>(second);
    ASSERT_TRUE(printer->ok());
    ASSERT_TRUE(WaitUntil(20000, [&] { return printer->jobs().size() >= 2; }));
    run.Stop();
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));

    const SoakReport r = run.Record()->Snapshot();
    EXPECT_EQ(r.run.ended, RunEnd::Stopped);
    EXPECT_EQ(r.targets[0].name, "127.77.40.1:9100");
    EXPECT_EQ(r.targets[0].reached, r.run.cyclesDone);
    ASSERT_TRUE(first.waitForEndedJobs(static_cast<std::size_t>(r.run.cyclesDone), 10000));
    EXPECT_EQ(r.targets[0].bytes, first.endedBytes().size());

    const SoakTarget& t = r.targets[1];
    EXPECT_EQ(t.reached + t.failed, r.run.cyclesDone);
    EXPECT_GE(t.failed, 3);
    EXPECT_EQ(t.longestFailureStreak, t.failed);
    EXPECT_EQ(t.failureStreak, 0); // back
    ASSERT_TRUE(t.firstFailure && t.lastFailure);
    EXPECT_EQ(t.lastFailure->cycle - t.firstFailure->cycle + 1, t.failed);
    EXPECT_EQ(t.firstFailure->failure.kind, TargetFailureKind::WebProbeFailed);
    ASSERT_TRUE(printer->waitForEndedJobs(static_cast<std::size_t>(t.reached) - 2, 10000));
    EXPECT_EQ(t.bytes, before + printer->endedBytes().size());
    EXPECT_EQ(events.count(Kind::Failure), static_cast<std::size_t>(t.failed));
}

TEST(SoakRecord, AStopWhileAConnectHangsEndsTheRunAsStoppedNotFailed) {
    LoopbackPrinter printer("127.77.42.1");
    const std::string hanging = "127.77.42.2";
    SilentListener hang(hanging, 80, true);
    ASSERT_TRUE(hang.ok() && printer.ok());
    ConsoleSnapshot s;
    s.addresses = {printer.address(), hanging};
    s.netPort = 9100;
    s.sendText = "soak";
    RecordingCycleEvents events;
    CycleRun run(std::make_unique<NetCycle>(
                     [](const std::string& a) { return a + " Creat connection failed."; }),
                 events);
    run.SetRecording(true);
    run.Start(s, true);
    // Once the printer has its data, the worker waits in the connect that hangs.
    ASSERT_TRUE(printer.waitForEndedJobs(1, 10000));
    run.Stop();
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));
    EXPECT_EQ(run.Record()->Snapshot().run.ended, RunEnd::Stopped);
}
