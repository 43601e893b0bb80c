/*
 * Feeds libcups the job's descriptor through Read while holding the last byte read back until end
 * of file is seen, so that NextPage can tell a clean end from data that stops inside a header.
 * Open must run before NextPage. Read, Open and NextPage share the buffer window begin_ to end_,
 * bytesRead_, ended_ and readError_.
 */
#include "RasterInput.h"

#include "FilterRun.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
} // namespace

RasterInput::~RasterInput() {
    if (raster_)
        cupsRasterClose(raster_);
}

ssize_t RasterInput::Read(void* ctx, unsigned char* buffer, size_t bytes) {
    auto* self = static_cast<RasterInput*>(ctx);
    std::vector<unsigned char>& held = self->buffer_;
    for (;;) {
        const std::size_t available = self->end_ - self->begin_;
        // The last byte goes only once the end of the data is known.
        const std::size_t handed = self->ended_ ? available : available - (available > 0);
        if (handed > 0 || self->ended_) {
            const std::size_t n = std::min(bytes, handed);
            std::memcpy(buffer, held.data() + self->begin_, n);
            self->begin_ += n;
            self->bytesRead_ += n;
            return static_cast<ssize_t>(n);
        }
        // Keep the held byte at the front and read after it.
        if (held.empty())
            held.resize(kReadChunk);
        // The buffer keeps kReadChunk bytes, so a read after the held byte takes at most
        // kReadChunk - 1.
        std::memmove(held.data(), held.data() + self->begin_, available);
        self->begin_ = 0;
        self->end_ = available;
        const ssize_t n = read(self->fd_, held.data() + self->end_, held.size() - self->end_);
        // An interrupted read is retried unless the job is cancelled; then it fails as a read
        // error with EINTR.
        if (n < 0 && errno == EINTR && !Cancelled())
            continue;
        if (n < 0) {
            self->readError_ = errno;
            return -1;
        }
        if (n == 0)
            self->ended_ = true;
        self->end_ += static_cast<std::size_t>(n);
    }
}

RasterInput::Start RasterInput::Open() {
    raster_ = cupsRasterOpenIO(&RasterInput::Read, this, CUPS_RASTER_READ);
    if (raster_)
        return Start::Raster;
    // Empty needs both no byte handed and end of file, so a stream that fails after its first
    // bytes is NotRaster.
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
    const uint64_t taken = bytesRead_ - before;
    if (ended_ && taken == 0)
        return Next::End;
    // The bytes taken during the failed read decide the message: fewer than a header means the
    // data stopped inside one.
    error_ = taken < sizeof(cups_page_header2_t)
                 ? "The raster data ended inside a page header; the job is not complete."
                 : "The raster data holds a page header that cannot be read; the job is not "
                   "complete.";
    return Next::Broken;
}
