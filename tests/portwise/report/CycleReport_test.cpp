// portwise-cli cycle --report against the virtual printer (portwise-printer) on ptys and on
// loopback TCP, with one printer made to fail mid-run: the report's counts must match the bytes
// each printer says it received, the JSON must hold to its schema, junit.xml is read by a JUnit
// consumer (python3-junitparser) and the page is opened by headless Chromium.

#include "Process.h"
#include "SocatPair.h"
#include "TempDir.h"
#include "TextCount.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <csignal>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using Json = nlohmann::json;
constexpr int kDeadlineMs = 30000;
// What a printer gets to read the last cycle's bytes before it is stopped (the pause after the
// cycle is longer).
constexpr auto kSettle = std::chrono::milliseconds(200);

// GS I 67, 65, 66, 68 and DLE EOT 1 to 4: the questions of --identify a printer answers.
constexpr uint64_t kAnsweredQuestionBytes = 8 * 3;
// Offline it answers DLE EOT only: GS I 67 goes unanswered, and asking ends there.
constexpr uint64_t kOfflineQuestionBytes = 3 + 4 * 3;
// DLE EOT 1 to 4, asked after every cycle but the last of a run while the printer answers.
constexpr uint64_t kStatusQuestionBytes = 4 * 3;

// portwise-printer with its output in a folder of its own, ended by its PID.
class Printer {
public:
    explicit Printer(std::vector<std::string> args) {
        args.insert(args.begin(), PORTWISE_PRINTER);
        for (const char* a : {"--no-render", "--out"})
            args.push_back(a);
        args.push_back(dir_.file("out"));
        proc_ = std::make_unique<ChildProcess>(args, dir_.file("stdout"), dir_.file("stderr"));
    }
    bool Ready() {
        return WaitUntil(kDeadlineMs,
                         [&] { return Stdout().find("\nready\n") != std::string::npos; });
    }
    std::string Stdout() const { return ReadFileBytes(dir_.file("stdout")); }
    // Stops it (as Ctrl-C does) and returns the bytes its summary says it received.
    uint64_t Stop() {
        proc_->terminate();
        proc_->wait(kDeadlineMs);
        std::smatch m;
        const std::string out = Stdout();
        static const std::regex summary("portwise-printer: .*?, (\\d+) bytes?, ");
        return std::regex_search(out, m, summary) ? std::stoull(m[1].str()) : ~0ull;
    }
    int Pid() const { return proc_->pid(); }

private:
    TempDir dir_;
    std::unique_ptr<ChildProcess> proc_;
};

Json ReadJson(const std::string& path) {
    return Json::parse(ReadFileBytes(path), nullptr, false);
}

std::string Checks(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/python3", PORTWISE_REPORT_CHECKS};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = RunCommand(argv, 60000);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    return r.out;
}

void ExpectValidJson(const std::string& report) {
    EXPECT_EQ(Checks({"schema", PORTWISE_REPORT_SCHEMA, report}), "");
}

// Headless Chromium (Debian's) opens the page offline; returns the page as it built it.
std::string OpenInChromium(const TempDir& dir, const std::string& page) {
    const auto r =
        RunCommand({"chromium", "--headless=new", "--no-sandbox", "--disable-gpu",
                    "--user-data-dir=" + dir.file("chromium"), "--dump-dom", "file://" + page},
                   90000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

} // namespace

TEST(CycleReport, SerialPrintersWithOneTakenAwayMidRun) {
    TempDir dir;
    std::vector<std::unique_ptr<Printer>> printers;
    std::string ports;
    for (int i = 0; i < 3; ++i) {
        const std::string link = dir.file("printer" + std::to_string(i));
        std::vector<std::string> args = {"--link", link};
        if (i == 1)
            args.push_back("--paper-end"); // still takes the data (its buffer), but offline
        printers.push_back(std::make_unique<Printer>(args));
        ASSERT_TRUE(printers.back()->Ready());
        ports += (i ? "," : "") + link;
    }
    const std::string report = dir.file("report");
    ChildProcess cli({PORTWISE_CLI, "cycle", "--serial", ports, "--settings", "115200,N,8,1",
                      "--repeat", "50", "--interval", "1000", "--identify", "--report", report,
                      "--newline", "Soak test"},
                     dir.file("out"), dir.file("err"));
    ASSERT_TRUE(
        WaitUntil(kDeadlineMs, [&] { return Count(ReadFileBytes(dir.file("out")), "\n") >= 3; }));
    // Its pty goes away between two cycles, once it has read what the last one wrote.
    std::this_thread::sleep_for(kSettle);
    const uint64_t third = printers[2]->Stop();
    EXPECT_EQ(cli.wait(kDeadlineMs), 1) << ReadFileBytes(dir.file("err"));

    ExpectValidJson(report + "/report.json");
    const Json j = ReadJson(report + "/report.json");
    ASSERT_FALSE(j.is_discarded());
    const Json& run = j["run"];
    EXPECT_EQ(run["ended"], "failure");
    EXPECT_EQ(run["verdict"], "FAIL");
    EXPECT_EQ(run["cyclesAsked"], 50);
    EXPECT_EQ(run["text"]["bytes"], 11);
    const long cycles = run["cyclesDone"];
    EXPECT_EQ(Count(ReadFileBytes(dir.file("out")), "Cycle "), static_cast<std::size_t>(cycles));
    const Json& t = j["targets"];
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0]["identity"]["model"], "80mm Series Printer");
    EXPECT_EQ(t[0]["identity"]["maker"], "Portwise");
    EXPECT_EQ(t[0]["endStatus"]["text"].get<std::string>().find("(DLE EOT 1, 12h): on-line"),
              std::string("Printer status ").size());
    EXPECT_EQ(t[1]["identity"]["text"], "no answer");
    EXPECT_NE(t[1]["endStatus"]["text"].get<std::string>().find(
                  "(DLE EOT 4, 7Eh): paper near end; paper end"),
              std::string::npos);
    for (int i : {0, 1})
        EXPECT_EQ(t[i]["reached"], cycles) << i;
    EXPECT_EQ(t[0]["verdict"], "PASS");
    // Reached is not printed: a printer out of paper fails, and says so.
    EXPECT_EQ(t[1]["verdict"], "FAIL");
    const std::string paperEnd = "reached in " + std::to_string(cycles) + " of " +
                                 std::to_string(cycles) +
                                 " cycles, but the printer reported paper end";
    EXPECT_EQ(t[1]["reason"].get<std::string>().rfind(paperEnd, 0), 0u) << t[1]["reason"];
    EXPECT_EQ(t[2]["reached"], cycles - 1);
    EXPECT_EQ(t[2]["failed"], 1);
    EXPECT_EQ(t[2]["verdict"], "FAIL");
    EXPECT_EQ(t[2]["firstFailure"]["cycle"], cycles);
    EXPECT_EQ(t[2]["firstFailure"]["kind"], "open-failed");
    EXPECT_EQ(t[2]["endStatus"]["answered"], false);

    // What each printer received: the data of its cycles, and the questions (the status after
    // each cycle but the last, which failed).
    const uint64_t watched = kStatusQuestionBytes * static_cast<uint64_t>(cycles - 1);
    EXPECT_EQ(t[0]["bytes"].get<uint64_t>() + kAnsweredQuestionBytes + watched,
              printers[0]->Stop());
    EXPECT_EQ(t[1]["bytes"].get<uint64_t>() + kOfflineQuestionBytes + watched, printers[1]->Stop());
    EXPECT_EQ(t[2]["bytes"].get<uint64_t>() + kAnsweredQuestionBytes - 4 * 3 + watched, third);

    // One row per printer in the CSV; a JUnit consumer sees the run and the taken port fail.
    const std::string csv = ReadFileBytes(report + "/report.csv");
    EXPECT_EQ(Count(csv, "\r\n"), 4u);
    EXPECT_EQ(csv.rfind("target,settings,identity,cycles,reached,failed,", 0), 0u);
    std::string gone = dir.file("printer2");
    EXPECT_EQ(Checks({"junit", report + "/junit.xml"}),
              "run\tfailed\t2 of 3 targets failed\n" + dir.file("printer0") + "\tpassed\n" +
                  dir.file("printer1") + "\tfailed\t" + t[1]["reason"].get<std::string>() + "\n" +
                  gone + "\tfailed\tfailed in 1 of " + std::to_string(cycles) +
                  " cycles\nsuite\t4\t3\n");
    EXPECT_NE(csv.find(",FAIL,\"" + paperEnd), std::string::npos) << csv;

    // The page, as a browser builds it: the verdicts and a timeline per printer.
    const std::string dom = OpenInChromium(dir, report + "/report.html");
    EXPECT_EQ(Count(dom, "class=\"verdict pass\""), 1u) << dom;
    EXPECT_EQ(Count(dom, "class=\"verdict fail\""), 2u);
    EXPECT_EQ(Count(dom, "<svg"), 3u);
    EXPECT_NE(dom.find("FAIL — 2 of 3 targets failed"), std::string::npos);
}

TEST(CycleReport, PaperEndDuringTheRunFailsAPrinterThatEndsReady) {
    TempDir dir;
    const std::string link = dir.file("printer");
    Printer printer({"--link", link});
    ASSERT_TRUE(printer.Ready());
    const std::string report = dir.file("report");
    ChildProcess cli({PORTWISE_CLI, "cycle", "--serial", link, "--settings", "115200,N,8,1",
                      "--repeat", "10", "--interval", "700", "--identify", "--report", report,
                      "Soak test"},
                     dir.file("out"), dir.file("err"));
    auto cyclesSeen = [&] { return Count(ReadFileBytes(dir.file("out")), "Cycle "); };
    // Out of paper after the second cycle, back before the end (SIGUSR1 toggles it).
    ASSERT_TRUE(WaitUntil(kDeadlineMs, [&] { return cyclesSeen() >= 2; }));
    kill(printer.Pid(), SIGUSR1);
    ASSERT_TRUE(WaitUntil(kDeadlineMs, [&] { return cyclesSeen() >= 5; }));
    kill(printer.Pid(), SIGUSR1);
    // Every cycle reached every target: the exit status does not follow the verdict.
    EXPECT_EQ(cli.wait(kDeadlineMs), 0) << ReadFileBytes(dir.file("err"));
    ASSERT_EQ(Count(printer.Stdout(), "status: paper"), 2u) << printer.Stdout();

    const Json j = ReadJson(report + "/report.json");
    ASSERT_FALSE(j.is_discarded());
    const Json& t = j["targets"][0];
    // Every cycle reached it and it ended ready, yet it was out of paper meanwhile.
    EXPECT_EQ(t["reached"], 10);
    EXPECT_NE(t["endStatus"]["text"].get<std::string>().find("on-line"), std::string::npos);
    EXPECT_EQ(t["verdict"], "FAIL");
    const std::string reason = t["reason"];
    EXPECT_EQ(reason.rfind("reached in 10 of 10 cycles, but the printer reported paper end after "
                           "cycle ",
                           0),
              0u)
        << reason;
    EXPECT_NE(reason.find("may not have printed"), std::string::npos) << reason;
    // For programs: after which cycle, how often, and the answers.
    const Json& problem = t["problemDuringRun"];
    ASSERT_TRUE(problem.is_object()) << t;
    EXPECT_GE(problem["cycle"].get<long>(), 2);
    EXPECT_LE(problem["cycle"].get<long>(), 5);
    EXPECT_GE(problem["count"].get<long>(), 1);
    EXPECT_NE(problem["status"]["text"].get<std::string>().find("paper end"), std::string::npos);
    EXPECT_EQ(j["run"]["verdict"], "FAIL");
    ExpectValidJson(report + "/report.json");
}

TEST(CycleReport, ANetworkPrinterStoppedMidRunThenCtrlC) {
    TempDir dir;
    std::vector<std::unique_ptr<Printer>> printers;
    for (const char* address : {"127.77.50.1", "127.77.50.2"}) {
        printers.push_back(std::make_unique<Printer>(
            std::vector<std::string>{"--pty", "--link", dir.file(address), "--tcp", address}));
        ASSERT_TRUE(printers.back()->Ready());
    }
    const std::string report = dir.file("report");
    ChildProcess cli({PORTWISE_CLI, "cycle", "--net", "127.77.50.1,127.77.50.2", "--forever",
                      "--interval", "500", "--report", report, "--log-dir", dir.path(),
                      "--pass-ratio", "0.5", "net soak"},
                     dir.file("out"), dir.file("err"));
    const auto cyclesSeen = [&] { return Count(ReadFileBytes(dir.file("out")), "Cycle "); };
    ASSERT_TRUE(WaitUntil(kDeadlineMs, [&] { return cyclesSeen() >= 3; }));
    // Kept current while the run goes.
    ASSERT_TRUE(WaitUntil(kDeadlineMs, [&] {
        const Json j = ReadJson(report + "/report.json");
        return !j.is_discarded() && j["run"]["cyclesDone"] >= 2;
    }));
    EXPECT_EQ(ReadJson(report + "/report.json")["run"]["ended"], "running");
    ExpectValidJson(report + "/report.json");

    // Stopped between two cycles, once it has read what the last one sent.
    const std::size_t stoppedAt = cyclesSeen() + 1;
    ASSERT_TRUE(WaitUntil(kDeadlineMs, [&] { return cyclesSeen() >= stoppedAt; }));
    std::this_thread::sleep_for(kSettle);
    const uint64_t second = printers[1]->Stop();
    ASSERT_TRUE(WaitUntil(kDeadlineMs, [&] { return cyclesSeen() >= stoppedAt + 3; }));
    kill(cli.pid(), SIGINT);
    EXPECT_EQ(cli.wait(kDeadlineMs), 1) << ReadFileBytes(dir.file("err"));

    ExpectValidJson(report + "/report.json");
    const Json j = ReadJson(report + "/report.json");
    EXPECT_EQ(j["run"]["ended"], "stopped");
    EXPECT_EQ(j["run"]["cyclesAsked"], nullptr);
    EXPECT_EQ(j["run"]["port"], 9100);
    const long cycles = j["run"]["cyclesDone"];
    const Json& t = j["targets"];
    EXPECT_EQ(t[0]["name"], "127.77.50.1:9100");
    EXPECT_EQ(t[0]["reached"], cycles);
    EXPECT_EQ(t[0]["bytes"].get<uint64_t>(), printers[0]->Stop());
    EXPECT_EQ(t[1]["bytes"].get<uint64_t>(), second);
    const long failed = t[1]["failed"];
    EXPECT_GE(failed, 3);
    EXPECT_EQ(t[1]["reached"].get<long>() + failed, cycles);
    EXPECT_EQ(t[1]["longestFailureStreak"], failed);
    EXPECT_EQ(t[1]["lastFailure"]["cycle"], cycles);
    EXPECT_EQ(t[1]["firstFailure"]["kind"], "web-probe-failed");
    // Reached in at least half of its cycles, or not.
    const bool half = 2 * t[1]["reached"].get<long>() >= cycles;
    EXPECT_EQ(t[1]["verdict"], half ? "PASS" : "FAIL");
    EXPECT_EQ(j["run"]["verdict"], half ? "PASS" : "FAIL");
}

TEST(CycleReport, AFolderThatCannotBeWrittenIsRefusedBeforeAnythingIsSent) {
    TempDir dir;
    WriteFileBytes(dir.file("plain"), "");
    for (const std::string& folder : {dir.file("plain"), std::string("/proc/portwise-report")}) {
        const auto r =
            RunCommand({PORTWISE_CLI, "cycle", "--net", "127.77.50.9", "--report", folder, "x"});
        EXPECT_EQ(r.exitCode, 2) << folder;
        EXPECT_EQ(r.err.rfind("The report folder " + folder + " cannot be used: ", 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

namespace {

// The cells of an RFC 4180 file, row by row, as a spreadsheet reads them.
std::vector<std::vector<std::string>> CsvCells(const std::string& csv) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"')
                rows.back().back() += csv[++i];
            else if (c == '"')
                quoted = false;
            else
                rows.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            ++i;
            rows.emplace_back(1);
        } else {
            rows.back().back() += c;
        }
    }
    rows.pop_back(); // after the last line end
    return rows;
}

} // namespace

// A printer's identity answer is the printer's to say: a cell that a spreadsheet would run as
// a formula is written as text.
TEST(CycleReport, APrintersAnswersNeverBecomeFormulasInTheCsv) {
    SocatPair pair;
    ASSERT_TRUE(pair.ok());
    PtyPeer printer(pair.b());
    ASSERT_TRUE(printer.ok());
    // Answers GS I (model, firmware, maker, serial) with formulas and DLE EOT with "all well".
    std::atomic<bool> answering{true};
    std::thread answers([&] {
        const std::map<char, std::string> identity = {
            {'C', "=HYPERLINK(\"http://x\",\"y\")"}, {'A', "+1+2"}, {'B', "@SUM(1)"}, {'D', "-3"}};
        std::string got;
        while (answering) {
            got += printer.read(64, 20);
            for (std::size_t at; (at = got.find_first_of("\x1D\x10")) != std::string::npos;) {
                if (got.size() < at + 3)
                    break;
                if (got[at] == '\x1D' && got[at + 1] == 'I' && identity.count(got[at + 2]))
                    printer.write("_" + identity.at(got[at + 2]) + std::string(1, '\0'));
                else if (got[at] == '\x10' && got[at + 1] == '\x04')
                    printer.write("\x12");
                got.erase(0, at + 1);
            }
        }
    });
    TempDir dir;
    const std::string report = dir.file("report");
    const auto r = RunCommand(
        {PORTWISE_CLI, "cycle", "--serial", pair.a(), "--identify", "--report", report, "x"},
        kDeadlineMs);
    answering = false;
    answers.join();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto rows = CsvCells(ReadFileBytes(report + "/report.csv"));
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_GT(rows[1].size(), 2u);
    EXPECT_EQ(rows[1][2].rfind("'=HYPERLINK(\"http://x\",\"y\")", 0), 0u) << rows[1][2];
    for (const auto& row : rows)
        for (const std::string& cell : row)
            EXPECT_TRUE(cell.empty() || std::string("=+-@\t\r").find(cell[0]) == std::string::npos)
                << cell;
    // The JSON keeps the printer's words as they were.
    EXPECT_EQ(ReadJson(report + "/report.json")["targets"][0]["identity"]["model"],
              "=HYPERLINK(\"http://x\",\"y\")");
}
