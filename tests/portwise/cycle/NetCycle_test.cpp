// The cycle run control over network printers: loopback printers on their own 127.77.x.y
// addresses (web server on 80, raw print port 9100), and an address whose connect hangs.

#include "CycleRun.h"
#include "DailyLog.h"
#include "DailyLogLines.h"
#include "LoopbackPrinter.h"
#include "NetCycle.h"
#include "RecordingCycleEvents.h"
#include "TempDir.h"
#include "WebFixture.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using Kind = RecordingCycleEvents::Kind;
constexpr auto kIdle = std::chrono::seconds(60);

std::unique_ptr<NetCycle> MakeNetCycle() {
    return std::make_unique<NetCycle>(
        [](const std::string& address) { return address + " Creat connection failed."; });
}

std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(i * 7 % 251);
    return s;
}

std::size_t Jobs(const LoopbackPrinter& p) {
    return p.jobs().size();
}

} // namespace

TEST(NetCycleRun, FirstCycleFailureIsShownAndStopsThenLaterFailuresAreLoggedAndTheRunGoesOn) {
    // Slots 1-4 and 6-8 are printers; slot 5's web server takes no connection at all.
    std::vector<std::unique_ptr<LoopbackPrinter>> printers;
    std::vector<std::string> all, good;
    const std::string hanging = "127.77.1.5";
    SilentListener hang(hanging, 80, true);
    ASSERT_TRUE(hang.ok());
    for (int slot = 1; slot <= 8; ++slot) {
        const std::string address = "127.77.1." + std::to_string(slot);
        all.push_back(address);
        if (address == hanging)
            continue;
        good.push_back(address);
        printers.push_back(std::make_unique<LoopbackPrinter>(address));
        ASSERT_TRUE(printers.back()->ok());
    }
    TempDir logs;
    ConsoleSnapshot s;
    s.addresses = all;
    s.netPort = 9100;
    s.sendText = "soak";
    s.intervalMs = 20;
    s.logFolder = logs.path();
    RecordingCycleEvents events;
    CycleRun run(MakeNetCycle(), events);

    // First cycle ever: the failure stops the run before it is shown; later slots are not tried.
    run.Start(s, true);
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));
    ASSERT_EQ(events.kinds(),
              (std::vector<Kind>{Kind::StopRequest, Kind::Failure, Kind::Done, Kind::Ended}));
    const auto first = events.entries();
    EXPECT_EQ(first[1].failure.kind, CycleFailureKind::ConnectFailed);
    EXPECT_EQ(first[1].failure.target, hanging);
    EXPECT_TRUE(first[1].failure.showDialog);
    EXPECT_EQ(first[2].report.reached, 4);
    EXPECT_TRUE(first[2].report.ended);
    for (std::size_t i = 0; i < printers.size(); ++i) {
        ASSERT_TRUE(printers[i]->waitForEndedJobs(i < 4 ? 1 : 0, 10000));
        EXPECT_EQ(Jobs(*printers[i]), i < 4 ? 1u : 0u) << printers[i]->address();
    }
    EXPECT_EQ(printers[0]->endedBytes().find("--->current count is: 1, time is: "), 0u);
    EXPECT_EQ(ReadFileBytes(DailyLogPath(logs.path(), std::time(nullptr))), "");

    // A cycle that reaches every address of its run ends the message boxes for good.
    events.clear();
    s.addresses = good;
    run.Start(s, false);
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));
    EXPECT_EQ(events.count(Kind::Failure), 0u);

    // From now on each failure is one daily-log line and every cycle tries every address.
    events.clear();
    s.addresses = all;
    run.Start(s, true);
    ASSERT_TRUE(events.waitFor(Kind::Done, 2, 60000));
    run.Stop();
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));
    const std::size_t cycles = events.count(Kind::Done);
    EXPECT_EQ(events.count(Kind::StopRequest), 0u);
    std::string expectedLog;
    for (const auto& e : events.entries()) {
        if (e.kind == Kind::Done) {
            EXPECT_EQ(e.report.reached, 7);
            EXPECT_FALSE(e.report.ended);
        } else if (e.kind == Kind::Failure) {
            EXPECT_FALSE(e.failure.showDialog);
            EXPECT_TRUE(e.failure.logged);
            EXPECT_EQ(e.failure.target, hanging);
            EXPECT_EQ(e.failure.logPath, DailyLogPath(logs.path(), std::time(nullptr)));
            expectedLog += hanging + " Creat connection failed.\n"; // the address once
        }
    }
    EXPECT_EQ(events.count(Kind::Failure), cycles);
    EXPECT_EQ(WithoutLogTimes(ReadFileBytes(DailyLogPath(logs.path(), std::time(nullptr)))),
              expectedLog);
    for (std::size_t i = 0; i < printers.size(); ++i)
        EXPECT_TRUE(printers[i]->waitForEndedJobs((i < 4 ? 2 : 1) + cycles, 10000))
            << printers[i]->address();
}

TEST(NetCycleRun, DataGoesInPiecesAndChineseBracketsWaitForThePrinter) {
    // Reads of at most two bytes keep the bracket's first half apart from the data.
    LoopbackPrinter chinese("127.77.2.1", 9100, 80, 2);
    LoopbackPrinter plain("127.77.2.2");
    ASSERT_TRUE(chinese.ok() && plain.ok());
    RecordingCycleEvents events;
    CycleRun run(MakeNetCycle(), events);

    ConsoleSnapshot s;
    s.addresses = {chinese.address()};
    s.sendText = "AB";
    s.sendNewLine = true;
    s.chineseMode = true;
    run.Start(s, false);
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));
    ASSERT_TRUE(chinese.waitForEndedJobs(1, 10000));
    const auto job = chinese.jobs().at(0);
    EXPECT_EQ(job.bytes(), "\x1C\x26"
                           "AB\r\n\x1C\x2E");
    ASSERT_GE(job.chunks.size(), 2u);
    EXPECT_EQ(job.chunks[0].bytes, "\x1C\x26");
    // The kernel's arrival stamps: a late reader cannot blur the pause.
    ASSERT_NE(job.chunks[0].arrived.count(), 0);
    EXPECT_GE(job.chunks[1].arrived - job.chunks[0].arrived, std::chrono::milliseconds(99));

    // In HEX mode no brackets; a long text arrives whole and in order.
    s.hexSend = true;
    s.sendText = "1B 40";
    s.sendNewLine = false;
    run.Start(s, false);
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));
    ASSERT_TRUE(chinese.waitForEndedJobs(2, 10000));
    EXPECT_EQ(chinese.jobs().at(1).bytes(), "\x1B\x40");

    const std::string data = Pattern(2500);
    s = ConsoleSnapshot{};
    s.addresses = {plain.address()};
    s.sendText = data;
    run.Start(s, false);
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));
    ASSERT_TRUE(plain.waitForEndedJobs(1, 10000));
    EXPECT_TRUE(plain.endedBytes() == data);
    EXPECT_EQ(events.count(Kind::Failure), 0u);
}

TEST(NetCycleRun, NothingTickedEndsTheWorkerAtOnce) {
    RecordingCycleEvents events;
    CycleRun run(MakeNetCycle(), events);
    run.Start(ConsoleSnapshot{}, true);
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));
    EXPECT_EQ(events.kinds(), std::vector<Kind>{Kind::Ended});
    EXPECT_FALSE(run.Running());
}

TEST(NetCycleRun, APrinterThatStopsReadingHoldsTheCycleOnlyForTheSendTimeOut) {
    // The web server answers, the print port takes the connection but never reads.
    LoopbackPrinter web("127.77.3.1", 9101, 80);
    SilentListener stuck("127.77.3.1", 9100, false);
    ASSERT_TRUE(web.ok() && stuck.ok());
    auto cycle = MakeNetCycle();
    cycle->SetSendTimeoutMs(300);
    RecordingCycleEvents events;
    CycleRun run(std::move(cycle), events);
    ConsoleSnapshot s;
    s.addresses = {web.address()};
    s.sendText = Pattern(16 << 20); // far more than the connection's buffers hold
    run.Start(s, false);
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));
    ASSERT_EQ(events.kinds(), (std::vector<Kind>{Kind::Done, Kind::Ended}));
    const CycleReport r = events.entries()[0].report;
    EXPECT_EQ(r.targets, 1);
    EXPECT_EQ(r.reached, 0) << "the rest of the data is dropped, unreported";
    EXPECT_FALSE(r.ended);
}

TEST(NetCycleRun, ANewRunAfterAStopWaitsForTheOldWorkerWhichEndsWithoutAMessage) {
    LoopbackPrinter printer("127.77.4.1");
    const std::string hanging = "127.77.4.2";
    SilentListener hang(hanging, 80, true);
    ASSERT_TRUE(hang.ok() && printer.ok());
    RecordingCycleEvents events;
    CycleRun run(MakeNetCycle(), events);
    ConsoleSnapshot s;
    s.addresses = {printer.address(), hanging};
    s.sendText = "old";
    run.Start(s, true);
    // Once the printer has its data, the worker waits in the connect that hangs.
    ASSERT_TRUE(printer.waitForEndedJobs(1, 10000));
    run.Stop();
    s.addresses = {printer.address()};
    s.sendText = "new";
    run.Start(s, false); // must not touch the link while the old worker still does
    EXPECT_EQ(run.WorkersStarted(), 2);
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));

    // The old run ends first, its failure unshown since it was stopped; then the new one.
    const auto e = events.entries();
    ASSERT_EQ(events.kinds(),
              (std::vector<Kind>{Kind::Done, Kind::Ended, Kind::Done, Kind::Ended}));
    EXPECT_EQ(e[0].report.count, 1);
    EXPECT_TRUE(e[0].report.ended);
    EXPECT_EQ(e[2].report.count, 0);
    EXPECT_EQ(e[2].report.reached, 1);
    ASSERT_TRUE(printer.waitForEndedJobs(2, 10000));
    EXPECT_EQ(printer.jobs().at(1).bytes(), "new");
}
