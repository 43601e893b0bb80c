// The cycle run control over serial ports: real pty pairs from socat, one far end per port.

#include "CycleRun.h"
#include "RecordingCycleEvents.h"
#include "SerialCycle.h"
#include "SocatPair.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <sys/ioctl.h>

namespace {

using Kind = RecordingCycleEvents::Kind;
constexpr auto kIdle = std::chrono::seconds(20);

class SerialCycleRun : public ::testing::Test {
protected:
    // Port i is written through pairs[i]->a() and read back through peers[i] on the b() end, so
    // the two vectors share indices. A failing ASSERT ends SetUp early and the test does not run.
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            pairs.push_back(std::make_unique<SocatPair>());
            ASSERT_TRUE(pairs.back()->ok());
            peers.push_back(std::make_unique<PtyPeer>(pairs.back()->b()));
            ASSERT_TRUE(peers.back()->ok());
        }
    }
    // ports[k] is the k-th ticked pair, not pairs[k]. Every port starts as 9600,N,8,1, and the 20
    // ms interval keeps repeat runs short.
    ConsoleSnapshot Snapshot(std::vector<int> ticked, std::string text) const {
        ConsoleSnapshot s;
        for (int i : ticked)
            s.ports.push_back({pairs[i]->a(), "9600,N,8,1"});
        s.sendText = std::move(text);
        s.intervalMs = 20;
        return s;
    }
    std::vector<std::unique_ptr<SocatPair>> pairs;
    std::vector<std::unique_ptr<PtyPeer>> peers;
    RecordingCycleEvents events;
};

// Formats the local time as HH:MM:SS, the same form the cycle header carries, so plain string
// comparison orders two times within one day.
std::string Now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[16];
    std::strftime(b, sizeof b, "%H:%M:%S", &tm);
    return b;
}

// Splits what a port got in a repeat run into its cycles; every cycle must be a header followed
// by data. Returns the counts in order and checks each time lies within [from, to].
std::vector<int> HeaderCounts(const std::string& got, const std::string& data,
                              const std::string& from, const std::string& to) {
    static const std::regex cycle("--->current count is: (\\d+), time is: "
                                  "(\\d\\d:\\d\\d:\\d\\d)<---\n");
    std::vector<int> counts;
    std::size_t pos = 0;
    while (pos < got.size()) {
        std::smatch m;
        const std::string rest = got.substr(pos);
        // match_continuous anchors the header at pos, so any stray byte between cycles is reported
        // rather than skipped over.
        if (!std::regex_search(rest, m, cycle, std::regex_constants::match_continuous)) {
            ADD_FAILURE() << "no header at " << pos << ": " << rest.substr(0, 60);
            break;
        }
        if (from <= to) { // a run across midnight is not checked
            EXPECT_TRUE(m[2].str() >= from && m[2].str() <= to) << m[2].str();
        }
        counts.push_back(std::stoi(m[1].str()));
        pos += static_cast<std::size_t>(m.length(0));
        // The payload must follow the header directly. If the tail is short, pos moves past
        // got.size() and the loop ends.
        EXPECT_EQ(got.substr(pos, data.size()), data);
        pos += data.size();
    }
    return counts;
}

// Bytes of cycles first..last of a repeat run with data of dataSize bytes.
std::size_t RepeatBytes(int first, int last, std::size_t dataSize) {
    // The template is the header with the count left out, and it is 46 bytes long, since the time
    // always has eight characters. Example: cycles 1 to 3 with 5-byte data give 3 × (46 + 1 + 5) =
    // 156 bytes, and cycle 10 alone gives 46 + 2 + 5 = 53.
    std::size_t n = 0;
    for (int c = first; c <= last; ++c)
        n += std::string("--->current count is: , time is: 00:00:00<---\n").size() +
             std::to_string(c).size() + dataSize;
    return n;
}

// Exactly n bytes (waiting generously for them), and nothing after them.
std::string ReadAll(PtyPeer& peer, std::size_t n) {
    // Waits up to 20 s for n bytes, then collects anything that arrives within 100 ms more, so an
    // extra byte shows up as a mismatch.
    std::string got = peer.read(n, 20000);
    got += peer.readQuiet(100);
    return got;
}

std::vector<int> OneTo(int n) {
    std::vector<int> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(i);
    return v;
}

} // namespace

TEST_F(SerialCycleRun, RepeatRunNumbersCyclesOnTickedPortsOnlyAndOnceRunHasNoHeader) {
    ConsoleSnapshot s = Snapshot({0, 1}, "ABC");
    s.sendNewLine = true;
    // This port gets settings different from port 0, including a space before the last field. The
    // test expects no Failure from them.
    s.ports[1].settings = "19200,E,7,2, 2";
    CycleRun run(std::make_unique<SerialCycle>(), events);

    const std::string from = Now();
    run.Start(s, true);
    // More cycles may finish between this wait and Stop, so cycles is taken from the record only
    // after the run is idle.
    ASSERT_TRUE(events.waitFor(Kind::Done, 3));
    run.Stop();
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));
    const std::string to = Now();
    const int cycles = static_cast<int>(events.count(Kind::Done));
    for (const auto& e : events.entries())
        if (e.kind == Kind::Done) {
            // reached is 2 in every report: both ticked ports got each cycle.
            EXPECT_EQ(e.report.reached, 2);
        }
    EXPECT_EQ(events.count(Kind::Failure), 0u);
    EXPECT_EQ(events.kinds().back(), Kind::Ended);
    // With sendNewLine the payload is ABC plus CR LF, 5 bytes, and each port must get headers
    // numbered 1 to cycles with times between from and to.
    for (int p : {0, 1})
        EXPECT_EQ(HeaderCounts(ReadAll(*peers[p], RepeatBytes(1, cycles, 5)), "ABC\r\n", from, to),
                  OneTo(cycles))
            << "port " << p;
    EXPECT_EQ(peers[2]->readQuiet(300), "") << "an unticked port is never touched";

    // Same snapshot as a once run: each port gets only the 5 payload bytes, with no header.
    run.Start(s, false);
    ASSERT_TRUE(run.WaitUntilIdle(kIdle));
    EXPECT_FALSE(run.Running());
    for (int p : {0, 1})
        EXPECT_EQ(ReadAll(*peers[p], 5), "ABC\r\n") << "port " << p;
    // One worker for the repeat run and one for the once run.
    EXPECT_EQ(run.WorkersStarted(), 2);
}

TEST_F(SerialCycleRun, PayloadFollowsTheHexNewLineAndChineseOptions) {
    struct Case {
        const char* text;
        bool hex, newline, chinese;
        std::string expected;
    } cases[] = {
        {"AB", false, true, true,
         "\x1C\x26"
         "AB\r\n\x1C\x2E"},
        {"1D 56 42 00", true, true, false, std::string("\x1D\x56\x42\x00\x0D\x0A", 6)},
        // A single digit before the line end stays a byte of its own.
        {"1B 4", true, true, false, "\x1B\x04\r\n"},
        {"1b40", true, false, true, "\x1B\x40"}, // no brackets in HEX mode
        {"", false, false, false, ""},
    };
    // One run object serves every case. Each case waits for idle and reads its bytes fully, so
    // nothing spills into the next case.
    CycleRun run(std::make_unique<SerialCycle>(), events);
    for (const Case& c : cases) {
        ConsoleSnapshot s = Snapshot({0}, c.text);
        s.hexSend = c.hex;
        s.sendNewLine = c.newline;
        s.chineseMode = c.chinese;
        run.Start(s, false);
        ASSERT_TRUE(run.WaitUntilIdle(kIdle));
        // For the empty text, zero bytes are expected, so this only checks that nothing at all
        // arrives within 100 ms.
        EXPECT_EQ(ReadAll(*peers[0], c.expected.size()), c.expected) << c.text;
    }
    EXPECT_EQ(events.count(Kind::Failure), 0u);
}

TEST_F(SerialCycleRun, InvalidHexSendsNothingAndStopsARepeatRunFirst) {
    CycleRun run(std::make_unique<SerialCycle>(), events);
    ConsoleSnapshot s = Snapshot({0, 1}, "1B 4G");
    s.hexSend = true;
    for (bool repeat : {true, false}) {
        // The record is cleared for each run, so kinds() holds only that run's events.
        events.clear();
        run.Start(s, repeat);
        ASSERT_TRUE(run.WaitUntilIdle(kIdle));
        std::vector<Kind> expected = {Kind::Failure, Kind::Ended};
        // Only a repeat run first announces a stop request, which puts the failure at index 1
        // instead of 0.
        if (repeat)
            expected.insert(expected.begin(), Kind::StopRequest);
        EXPECT_EQ(events.kinds(), expected) << repeat;
        EXPECT_EQ(events.entries()[repeat ? 1 : 0].failure.kind, CycleFailureKind::InvalidHex);
        EXPECT_FALSE(run.Running());
    }
    // Neither port received a byte in either run.
    EXPECT_EQ(peers[0]->readQuiet(300), "");
    EXPECT_EQ(peers[1]->readQuiet(300), "");
}

TEST_F(SerialCycleRun, PortThatGoesAwayStopsTheRepeatRunAndSkipsTheRestOfItsCycle) {
    CycleRun run(std::make_unique<SerialCycle>(), events);
    const std::string gone = pairs[1]->a();
    run.Start(Snapshot({0, 1, 2}, "data"), true);
    // Two completed cycles show all three ports work before the middle one goes away.
    ASSERT_TRUE(events.waitFor(Kind::Done, 2));
    peers[1].reset();
    // With the peer closed and socat stopped, the pty path of pairs[1] is gone, so the next open
    // of it fails.
    pairs[1]->stop(); // socat ends: the middle port disappears
    ASSERT_TRUE(run.WaitUntilIdle(kIdle)) << "the run stops by itself";
    EXPECT_FALSE(run.Running());

    const auto entries = events.entries();
    ASSERT_GE(entries.size(), 4u);
    // The console hears the stop request first, then the failure, then the cycle's end.
    const auto& last = entries[entries.size() - 2];
    ASSERT_EQ(last.kind, Kind::Done);
    EXPECT_TRUE(last.report.ended);
    // The Done report of the failing cycle carries that cycle's number.
    const int failedCycle = last.report.count;
    EXPECT_EQ(entries[entries.size() - 4].kind, Kind::StopRequest);
    const auto& failure = entries[entries.size() - 3];
    ASSERT_EQ(failure.kind, Kind::Failure);
    EXPECT_EQ(failure.failure.kind, CycleFailureKind::OpenFailed);
    EXPECT_EQ(failure.failure.target, gone);
    EXPECT_TRUE(failure.failure.showDialog);
    EXPECT_EQ(events.count(Kind::Failure), 1u);

    // Every HH:MM:SS sorts at or above 00:00:00 and below 99, so any header time passes.
    const std::string any = "00:00:00", late = "99";
    // Port 0, ahead of the failed port, got the failed cycle too. Port 2, after it, lost only that
    // cycle.
    EXPECT_EQ(HeaderCounts(ReadAll(*peers[0], RepeatBytes(1, failedCycle, 4)), "data", any, late),
              OneTo(failedCycle));
    EXPECT_EQ(
        HeaderCounts(ReadAll(*peers[2], RepeatBytes(1, failedCycle - 1, 4)), "data", any, late),
        OneTo(failedCycle - 1))
        << "the port after the failed one is skipped in that cycle";
}

TEST_F(SerialCycleRun, AutoSendDuringAOnceRunTurnsItIntoARepeatRunOnTheSameWorker) {
    // The far end reads nothing yet, so the once run's write waits for room and is still going
    // when Auto Send is ticked.
    std::string payload(200000, '\0');
    // An a to z pattern, so lost or reordered bytes change the comparison.
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>('a' + i % 26);
    ConsoleSnapshot s = Snapshot({0}, payload);
    CycleRun run(std::make_unique<SerialCycle>(), events);
    // Whatever fails below, the far end is read until the worker has ended.
    struct Drain {
        CycleRun& run;
        PtyPeer& peer;
        // Stop alone may not bring idle while a write waits for room in the pty, so the far end is
        // drained in 20 ms reads between 1 ms idle checks.
        ~Drain() {
            run.Stop();
            while (!run.WaitUntilIdle(std::chrono::milliseconds(1)))
                peer.readQuiet(20);
        }
    } drain{run, *peers[0]};
    run.Start(s, false);
    ASSERT_TRUE(WaitUntil(10000, [&] {
        int pending = 0;
        // Bytes waiting at the far end show the once run's write has begun.
        return ioctl(peers[0]->fd(), FIONREAD, &pending) == 0 && pending > 0;
    }));
    ASSERT_EQ(events.count(Kind::Done), 0u) << "the once run must still be writing";
    // A repeat Start while the once run is still writing keeps the run going, and the checks below
    // show it is the same worker.
    run.Start(s, true);
    EXPECT_TRUE(run.Running());
    EXPECT_TRUE(run.RepeatRun());

    std::string got = peers[0]->read(payload.size(), 20000);
    EXPECT_TRUE(got == payload) << "the once cycle goes out first, without a header";
    const std::string header = "--->current count is: 1, time is: ";
    got = peers[0]->read(header.size(), 20000);
    EXPECT_EQ(got, header) << "then the same worker goes on, counting from 1";
    // The rest of the header is 13 bytes (the eight-character time, <--- and a newline), then the
    // payload.
    got = peers[0]->read(std::string("07:29:07<---\n").size() + payload.size(), 20000);
    EXPECT_TRUE(got.size() > payload.size() && got.substr(got.size() - payload.size()) == payload);
    ASSERT_TRUE(events.waitFor(Kind::Done, 2));
    EXPECT_EQ(run.WorkersStarted(), 1);
    // The once cycle reports count 0, and the first repeat cycle reports count 1.
    EXPECT_EQ(events.entries()[0].report.count, 0);
    EXPECT_EQ(events.entries()[1].report.count, 1);
}
