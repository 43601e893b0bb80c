#pragma once
// PDF pages made for the driver's tests with Ghostscript's ps2pdf, and what to measure on the
// receipts they give.

#include "EscPosReader.h"
#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <string>

// A one-page PDF of width x height mm with a 2 mm bar down each side edge along its whole
// length: the receipt's length and the width between the bars show how the page was scaled.
inline std::string BarredPdf(const TempDir& dir, const std::string& name, double widthMm,
                             double heightMm) {
    constexpr double kPointsPerMm = 72.0 / 25.4;
    const double w = widthMm * kPointsPerMm, h = heightMm * kPointsPerMm;
    const double bar = 2 * kPointsPerMm;
    const std::string ps = dir.file(name + ".ps"), pdf = dir.file(name + ".pdf");
    WriteFileBytes(ps, "%!PS\n<< /PageSize [" + std::to_string(w) + " " + std::to_string(h) +
                           "] >> setpagedevice\n0 0 " + std::to_string(bar) + " " +
                           std::to_string(h) + " rectfill\n" + std::to_string(w - bar) + " 0 " +
                           std::to_string(bar) + " " + std::to_string(h) + " rectfill\nshowpage\n");
    const CommandResult r = RunCommand({"ps2pdf", "-dDEVICEWIDTHPOINTS=" + std::to_string(w),
                                        "-dDEVICEHEIGHTPOINTS=" + std::to_string(h), ps, pdf});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return pdf;
}

// Dots from the first to the last black dot of the receipt's middle row.
inline int InkedWidth(const EscPosReading& r) {
    if (r.rows.empty())
        return 0;
    const auto& row = r.rows[r.rows.size() / 2];
    int first = -1, last = -1;
    for (int x = 0; x < static_cast<int>(row.size()); ++x)
        if (row[x]) {
            first = first < 0 ? x : first;
            last = x;
        }
    return first < 0 ? 0 : last - first + 1;
}
