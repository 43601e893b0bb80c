#pragma once
// The CUPS raster stream a job brings, read with libcups from a file descriptor, page header
// by page header, telling a clean end of the data from data that stops inside a header or
// carries a header libcups cannot read (either is a broken job, never "no more pages").
//
// libcups asks for a whole buffer when it needs only a few bytes; the reader hands it at most
// one byte then, so libcups never holds bytes beyond the one it is on, and what has been read
// is exactly what has been used.

#include <cstdint>
#include <cups/raster.h>
#include <string>

class RasterInput {
public:
    explicit RasterInput(int fd) : fd_(fd) {}
    ~RasterInput();
    RasterInput(const RasterInput&) = delete;
    RasterInput& operator=(const RasterInput&) = delete;

    enum class Start { Raster, Empty, NotRaster };
    // Reads the stream's start: Empty when no byte at all came.
    Start Open();

    enum class Next { Page, End, Broken };
    // The next page's header; Broken with Error() set when the data stops inside a header or
    // the header cannot be read.
    Next NextPage(cups_page_header2_t* header);

    cups_raster_t* Raster() const { return raster_; }
    const std::string& Error() const { return error_; }

private:
    static ssize_t Read(void* ctx, unsigned char* buffer, size_t bytes);

    int fd_;
    cups_raster_t* raster_ = nullptr;
    uint64_t bytesRead_ = 0;
    bool ended_ = false; // the descriptor said end of file
    int readError_ = 0;
    std::string error_;
};
