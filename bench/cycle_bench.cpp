// The cycle run control at full tilt: a 1000-cycle repeat run at an interval of 1 ms over four
// serial ports (socat pty pairs) and over four loopback network printers (web server on 80 and
// a raw print port each). Prints cycles per second and what every target received; a target
// that missed a byte, or got the cycles out of order, is reported INCOMPLETE. Then what the soak
// report costs: portwise-cli cycle, 10 000 cycles at 1 ms over four ptys, with --report (the
// record, and its four files rewritten every second) and without, in turns. Asserts nothing.
// Run through bench/run.sh (sandbox: loopback only, root for port 80).

#include "CycleRun.h"
#include "LoopbackPrinter.h"
#include "NetCycle.h"
#include "SerialCycle.h"
#include "SocatPair.h"
#include "TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCycles = 1000;
const std::string kPayload =
    "Portwise cycle bench: the quick brown fox jumps over the lazy dog\r\n";

// Stops the run after its last cycle, from the worker, so no pause follows it.
class CountingEvents : public CycleEvents {
public:
    void OnCycleStopRequest() override {}
    void OnCycleFailure(const CycleFailure&) override { ++failures; }
    void OnCycleDone(const CycleReport& r) override {
        if (r.reached != r.targets)
            ++incomplete;
        if (++done == kCycles && run)
            run->Stop();
    }
    std::atomic<int> done{0}, failures{0}, incomplete{0};
    CycleRun* run = nullptr;
};

std::string Header(int count) {
    // Everything of the header but the time, which is checked by its shape.
    return "--->current count is: " + std::to_string(count) + ", time is: ";
}

// True when bytes hold cycles first..last in order, each a header and the payload.
bool InOrder(const std::string& bytes, int first, int last) {
    std::size_t pos = 0;
    for (int c = first; c <= last; ++c) {
        const std::string h = Header(c);
        if (bytes.compare(pos, h.size(), h) != 0)
            return false;
        pos += h.size() + std::string("00:00:00<---\n").size();
        if (bytes.compare(pos, kPayload.size(), kPayload) != 0)
            return false;
        pos += kPayload.size();
    }
    return pos == bytes.size();
}

std::size_t ExpectedBytes() {
    std::size_t n = 0;
    for (int c = 1; c <= kCycles; ++c)
        n += Header(c).size() + std::string("00:00:00<---\n").size() + kPayload.size();
    return n;
}

void Result(const char* kind, double seconds, const CountingEvents& e) {
    std::printf("%-8s %d cycles in %.2f s: %7.1f cycles/s (%.2f ms a cycle with its 1 ms pause)"
                "  failures %d\n",
                kind, e.done.load(), seconds, e.done / seconds, seconds * 1000 / e.done,
                e.failures.load() + e.incomplete.load());
}

void Target(const std::string& name, const std::string& got) {
    const bool ok = got.size() == ExpectedBytes() && InOrder(got, 1, kCycles);
    std::printf("  %-40s %9zu bytes of %zu  %s\n", name.c_str(), got.size(), ExpectedBytes(),
                ok ? "all, in order" : "INCOMPLETE");
}

ConsoleSnapshot Snapshot() {
    ConsoleSnapshot s;
    s.sendText = kPayload;
    s.intervalMs = 1;
    return s;
}

void Serial() {
    std::vector<std::unique_ptr<SocatPair>> pairs;
    std::vector<std::unique_ptr<PtyPeer>> peers;
    ConsoleSnapshot s = Snapshot();
    for (int i = 0; i < 4; ++i) {
        pairs.push_back(std::make_unique<SocatPair>());
        peers.push_back(std::make_unique<PtyPeer>(pairs.back()->b()));
        s.ports.push_back({pairs.back()->a(), "115200,N,8,1, 0"});
    }
    // The far ends read as the printers would, while the run goes.
    std::vector<std::string> got(4);
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&, i] { got[i] = peers[i]->read(ExpectedBytes(), 120000); });

    CountingEvents events;
    const auto start = Clock::now();
    {
        CycleRun run(std::make_unique<SerialCycle>(), events);
        events.run = &run;
        run.Start(s, true);
        run.WaitUntilIdle(std::chrono::minutes(10));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& r : readers)
        r.join();
    Result("serial", seconds, events);
    for (int i = 0; i < 4; ++i)
        Target(pairs[i]->a(), got[i] + peers[i]->readQuiet(100));
}

void Network() {
    std::vector<std::unique_ptr<LoopbackPrinter>> printers;
    ConsoleSnapshot s = Snapshot();
    for (int i = 1; i <= 4; ++i) {
        printers.push_back(std::make_unique<LoopbackPrinter>("127.77.200." + std::to_string(i)));
        s.addresses.push_back(printers.back()->address());
    }
    CountingEvents events;
    const auto start = Clock::now();
    {
        CycleRun run(std::make_unique<NetCycle>(
                         [](const std::string& a) { return a + " Creat connection failed."; }),
                     events);
        events.run = &run;
        run.Start(s, true);
        run.WaitUntilIdle(std::chrono::minutes(10));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    Result("network", seconds, events);
    for (auto& p : printers) {
        p->waitForEndedJobs(kCycles, 20000);
        std::printf("  %-40s %zu connections, %zu web probes\n", p->address().c_str(),
                    p->jobs().size(), p->webRequests());
        Target(p->address(), p->endedBytes());
    }
}

#ifdef PORTWISE_CLI
constexpr int kReportCycles = 10000;
constexpr int kReportRounds = 3;

// One portwise-cli run over the ptys (their far ends drained meanwhile); seconds it took, or a
// negative number when it failed.
double CliRun(const std::vector<std::unique_ptr<SocatPair>>& pairs, const std::string& report) {
    std::vector<std::unique_ptr<PtyPeer>> peers;
    std::string ports;
    for (const auto& p : pairs) {
        peers.push_back(std::make_unique<PtyPeer>(p->b()));
        ports += (ports.empty() ? "" : ",") + p->a();
    }
    std::atomic<bool> done{false};
    std::vector<std::thread> drains;
    for (auto& peer : peers)
        drains.emplace_back([&done, p = peer.get()] {
            while (!done)
                p->readQuiet(50);
        });
    std::vector<std::string> args = {PORTWISE_CLI, "cycle",
                                     "--serial",   ports,
                                     "--settings", "115200,N,8,1",
                                     "--repeat",   std::to_string(kReportCycles),
                                     "--interval", "1"};
    if (!report.empty())
        args.insert(args.end(), {"--report", report});
    args.push_back(kPayload);
    const auto start = Clock::now();
    const CommandResult r = RunCommand(args, 600000);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    done = true;
    for (auto& d : drains)
        d.join();
    return r.exitCode == 0 ? seconds : -1;
}

void ReportCost() {
    std::vector<std::unique_ptr<SocatPair>> pairs;
    for (int i = 0; i < 4; ++i)
        pairs.push_back(std::make_unique<SocatPair>());
    TempDir dir;
    std::vector<double> off, on;
    for (int round = 0; round < kReportRounds; ++round) {
        off.push_back(CliRun(pairs, ""));
        on.push_back(CliRun(pairs, dir.file("report")));
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("\nsoak report: portwise-cli cycle, %d cycles at 1 ms over 4 ptys, %d rounds in "
                "turns\n",
                kReportCycles, kReportRounds);
    for (const auto& [name, runs] : {std::pair{"report off", off}, std::pair{"report on ", on}}) {
        std::printf("  %s", name);
        for (double s : runs)
            std::printf("  %6.2f s", s);
        std::printf("   median %6.2f s, %.3f ms a cycle\n", median(runs),
                    median(runs) * 1000 / kReportCycles);
    }
    std::printf("  on / off (medians): %.3f\n", median(on) / median(off));
}
#endif

} // namespace

int main() {
    std::printf("cycle run control: %d-cycle repeat run, interval 1 ms, payload %zu bytes\n",
                kCycles, kPayload.size());
    Serial();
    Network();
#ifdef PORTWISE_CLI
    ReportCost();
#endif
    return 0;
}
