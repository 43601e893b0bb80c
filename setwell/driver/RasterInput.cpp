#include "RasterInput.h"

#include "FilterRun.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
// libcups' read buffer is at least this big; a request this size is a read ahead.
constexpr size_t kLibcupsBuffer = 65536;
} // namespace

RasterInput::~RasterInput() {
    if (raster_)
        cupsRasterClose(raster_);
}

ssize_t RasterInput::Read(void* ctx, unsigned char* buffer, size_t bytes) {
    auto* self = static_cast<RasterInput*>(ctx);
    if (bytes >= kLibcupsBuffer)
        bytes = 1;
    for (;;) {
        const ssize_t n = read(self->fd_, buffer, bytes);
        if (n < 0 && errno == EINTR && !Cancelled())
            continue;
        if (n > 0)
            self->bytesRead_ += static_cast<uint64_t>(n);
        else if (n == 0)
            self->ended_ = true;
        else
            self->readError_ = errno;
        return n;
    }
}

RasterInput::Start RasterInput::Open() {
    raster_ = cupsRasterOpenIO(&RasterInput::Read, this, CUPS_RASTER_READ);
    if (raster_)
        return Start::Raster;
    return bytesRead_ == 0 && ended_ ? Start::Empty : Start::NotRaster;
}

RasterInput::Next RasterInput::NextPage(cups_page_header2_t* header) {
    const uint64_t before = bytesRead_;
    if (cupsRasterReadHeader2(raster_, header))
        return Next::Page;
    if (readError_ != 0) {
        error_ = std::string("Cannot read the raster data: ") + std::strerror(readError_);
        return Next::Broken;
    }
    // The data ends cleanly only where a header would begin.
    if (ended_ && bytesRead_ == before)
        return Next::End;
    error_ = ended_ ? "The raster data ended inside a page header; the job is not complete."
                    : "The raster data holds a page header that cannot be read; the job is not "
                      "complete.";
    return Next::Broken;
}
