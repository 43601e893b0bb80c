#pragma once
// The printer's picture memories and the commands on them: graphics stored in the print
// buffer (GS ( L / GS 8 L functions 112, 113, printed by 50), NV and download graphics by key
// (define 67/68 and 83/84, print 69 and 85, delete 65/66 and 81/82), and the NV bit images of
// FS q printed by FS p. Each memory holds a bounded number of bytes, as a printer's does.

#include "BitImages.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class GraphicsMemory {
public:
    enum class Outcome { Done, Print, Ignored };

    // One GS ( L / GS 8 L function: p[0..n) from m on. Print: the picture to print is in out.
    Outcome Graphics(const uint8_t* p, std::size_t n, Picture& out);
    // FS q: the NV bit images (column format), replacing those defined before.
    void DefineNvBitImages(std::vector<Picture> images);
    // FS p n m: the picture of NV bit image n (1-based) in mode m; false when it is not defined.
    bool NvBitImage(int n, int mode, Picture& out) const;
    // ESC @ clears the print buffer's graphics.
    void ClearBuffer() { buffered_.reset(); }

    // What each memory holds at the most.
    static constexpr std::size_t kBufferBytes = 1u << 20;
    static constexpr std::size_t kStoreBytes = 1u << 20;

private:
    using Store = std::map<uint16_t, Picture>;
    Outcome Define(Store& store, const uint8_t* p, std::size_t n, bool columns);
    Outcome PrintStored(const Store& store, const uint8_t* p, std::size_t n, Picture& out) const;
    static std::size_t Bytes(const Store& store);

    std::optional<Picture> buffered_;
    Store nv_, download_;
    std::vector<Picture> nvBitImages_;
};
