#pragma once
// The CUPS raster stream a job brings, read with libcups from a file descriptor, page header
// by page header, telling a clean end of the data from data that stops inside a header or
// carries a header libcups cannot read (either is a broken job, never "no more pages").
//
// libcups reads ahead into a buffer of its own, so what it has been given is not what it has
// used. The reader therefore holds the data's last byte back until it knows whether more
// follows: libcups needs that byte while reading a page only when the page is where the data
// ends, so a byte handed over during a failed header read means the data went on past the last
// page, and stopped inside a header.

#include <cstdint>
#include <cups/raster.h>
#include <string>
#include <vector>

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
    std::vector<unsigned char> buffer_;
    std::size_t begin_ = 0, end_ = 0; // the bytes read and not yet handed over
    uint64_t bytesRead_ = 0;          // handed over to libcups
    bool ended_ = false;              // the descriptor said end of file
    int readError_ = 0;
    std::string error_;
};
