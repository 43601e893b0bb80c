#pragma once
// The soak report as one self-contained HTML page a QA lead reads and prints: the run, its
// verdict, and one row per target with PASS or FAIL in colour and its cycles drawn as a small
// inline timeline. No script, no file or font from elsewhere: it reads the same offline.

#include "ReportWords.h"

#include <string>

std::string ReportHtml(const SoakReport& report, const ReportSettings& settings);
