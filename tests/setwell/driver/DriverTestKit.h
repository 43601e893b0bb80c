#pragma once
// Running the receipt driver's filters as cupsd would, without cupsd: synthetic CUPS raster
// written with cupsRasterWriteHeader2, the series' PPD in $PPD, the filter's arguments, and
// its output, messages, exit status and peak memory.

#include "Process.h"
#include "TempDir.h"

#include <cstring>
#include <cups/raster.h>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline const char* kRasterFilter = SETWELL_DRIVER_DIR "/rastertosetwell";
inline const char* kTextFilter = SETWELL_DRIVER_DIR "/texttosetwell";

inline std::string Ppd(const std::string& file) {
    return std::string(SETWELL_PPD_DIR) + "/" + file;
}

// One synthetic page: its format and what each line holds.
struct PageSpec {
    unsigned width = 576;
    unsigned height = 100;
    unsigned bitsPerPixel = 1;
    cups_cspace_t space = CUPS_CSPACE_K;
    unsigned dpiX = 203, dpiY = 203;
    float imagingLeft = 0;  // cupsImagingBBox[0], points
    unsigned pageWidth = 0; // PageSize[0], points (0: the width at the density)
    // Fills line y (cupsBytesPerLine bytes, zeroed before).
    std::function<void(unsigned y, uint8_t* line)> fill = [](unsigned, uint8_t*) {};
};

inline unsigned BytesPerLine(const PageSpec& p) {
    return (p.width * p.bitsPerPixel + 7) / 8;
}

// Writes the pages as a CUPS raster stream to path (compressed, as gstoraster writes it, with
// CUPS_RASTER_WRITE_COMPRESSED).
inline void WriteRaster(const std::string& path, const std::vector<PageSpec>& pages,
                        cups_mode_t mode = CUPS_RASTER_WRITE) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    cups_raster_t* ras = cupsRasterOpen(fd, mode);
    for (const PageSpec& p : pages) {
        cups_page_header2_t h;
        std::memset(&h, 0, sizeof h);
        h.HWResolution[0] = p.dpiX;
        h.HWResolution[1] = p.dpiY;
        h.cupsWidth = p.width;
        h.cupsHeight = p.height;
        h.cupsBitsPerPixel = p.bitsPerPixel;
        h.cupsBitsPerColor = p.bitsPerPixel == 24 ? 8 : p.bitsPerPixel;
        h.cupsBytesPerLine = BytesPerLine(p);
        h.cupsColorSpace = p.space;
        h.cupsColorOrder = CUPS_ORDER_CHUNKED;
        h.PageSize[0] = p.pageWidth ? p.pageWidth : p.width * 72 / p.dpiX;
        h.PageSize[1] = p.height * 72 / p.dpiY;
        h.cupsImagingBBox[0] = p.imagingLeft;
        h.NumCopies = 1;
        ASSERT_TRUE(cupsRasterWriteHeader2(ras, &h));
        std::vector<uint8_t> line(h.cupsBytesPerLine);
        for (unsigned y = 0; y < p.height; ++y) {
            std::fill(line.begin(), line.end(), 0);
            p.fill(y, line.data());
            ASSERT_EQ(cupsRasterWritePixels(ras, line.data(), h.cupsBytesPerLine),
                      h.cupsBytesPerLine);
        }
    }
    cupsRasterClose(ras);
    close(fd);
}

// Sets dots [x0, x1) of a 1-bit line.
inline void Ink(uint8_t* line, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
        line[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

struct FilterResult {
    int exitCode = -1;
    std::string out, err;
    long maxRssKb = 0;
};

// Runs a filter on a file with the series' PPD and the job's options, as cupsd does.
inline FilterResult RunFilter(const char* filter, const std::string& ppd, const std::string& file,
                              const std::string& options = "", const std::string& copies = "1") {
    TempDir dir;
    const std::string out = dir.file("out"), err = dir.file("err");
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        if (!ppd.empty())
            setenv("PPD", ppd.c_str(), 1);
        else
            unsetenv("PPD");
        execl(filter, filter, "7", "user", "title", copies.c_str(), options.c_str(), file.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    FilterResult r;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.maxRssKb = usage.ru_maxrss;
    r.out = ReadFileBytes(out);
    r.err = ReadFileBytes(err);
    return r;
}

inline bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
