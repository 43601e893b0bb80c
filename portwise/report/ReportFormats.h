#pragma once
// A soak report in the forms the tools of QA and CI read: JSON (the whole report; schema in
// res/portwise-report.schema.json), CSV (one row per target) and JUnit XML (one test case per
// target and one for the run). Texts in the user's language where a person reads them; codes,
// numbers and times (ISO 8601) where a program does. Pure functions; UTF-8.

#include "ReportWords.h"

#include <string>

std::string ReportJson(const SoakReport& report, const ReportSettings& settings);
std::string ReportCsv(const SoakReport& report, const ReportSettings& settings);
std::string ReportJunit(const SoakReport& report, const ReportSettings& settings);
