#pragma once
// The soak report's four files in a folder: report.json, report.csv, junit.xml, report.html.
// Each is replaced whole: written under a temporary name in the same folder, then renamed over
// the old one, so a reader (or a crash) never meets half a file, and a link planted under one of
// the names is replaced, never followed.

#include "ReportWords.h"

#include <chrono>
#include <memory>
#include <string>

class SoakRecord;

// Makes folder (and its parents) when missing and checks that files can be made in it. False:
// reason says why.
bool PrepareReportFolder(const std::string& folder, std::string& reason);
// Writes the four files. False: reason says why (the files written before stay).
bool WriteReportFiles(const std::string& folder, const SoakReport& report,
                      const ReportSettings& settings, std::string& reason);

// Keeps a run's report in a folder current: at most once per interval while the run goes,
// and once more at its end. One thread only (portwise-cli's main thread).
class ReportKeeper {
public:
    ReportKeeper(std::string folder, ReportSettings settings,
                 std::chrono::milliseconds interval = std::chrono::seconds(1));
    // The run's record (null: nothing to keep yet).
    void Follow(std::shared_ptr<const SoakRecord> record);
    // Writes when the record changed and the interval has passed since the last write. False
    // when a write failed (reason); the next call tries again.
    bool Tick(std::string& reason);
    // Writes the record as it is now.
    bool Final(std::string& reason);

private:
    bool Write(std::string& reason);

    std::string folder_;
    ReportSettings settings_;
    std::chrono::milliseconds interval_;
    std::shared_ptr<const SoakRecord> record_;
    uint64_t writtenVersion_ = 0;
    std::chrono::steady_clock::time_point lastWrite_{};
};
