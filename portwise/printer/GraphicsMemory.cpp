#include "GraphicsMemory.h"

#include "EscPosCommandLength.h"

using EscPos::Word;

namespace {

// 1/49 normal, 2/50 double: the scale of a graphics print; 0 for anything else.
int Scale(uint8_t b) {
    if (b == 1 || b == 49)
        return 1;
    if (b == 2 || b == 50)
        return 2;
    return 0;
}

// A picture from width x height dots of data in raster or column format; false when the data
// is short or the size is none.
bool Make(const uint8_t* data, std::size_t size, int width, int height, bool columns, int sx,
          int sy, Picture& out) {
    if (width <= 0 || height <= 0 || sx == 0 || sy == 0)
        return false;
    if (columns) {
        const int perColumn = (height + 7) / 8;
        if (size < static_cast<std::size_t>(width) * perColumn)
            return false;
        out = FromColumns(data, width, perColumn, sx, sy);
        out.mark.height = static_cast<uint16_t>(height);
        out.mark.bits.resize(static_cast<std::size_t>(out.mark.widthBytes) * height);
        return true;
    }
    if (size < static_cast<std::size_t>((width + 7) / 8) * height)
        return false;
    out = FromRows(data, width, height, sx, sy);
    return true;
}

constexpr int kMaxGraphicsDots = 2400;

} // namespace

GraphicsMemory::Outcome GraphicsMemory::Graphics(const uint8_t* p, std::size_t n, Picture& out) {
    if (n < 2 || p[0] != 48)
        return Outcome::Ignored;
    switch (p[1]) {
    case 50: // print the graphics in the print buffer
        if (!buffered_)
            return Outcome::Ignored;
        out = std::move(*buffered_);
        buffered_.reset();
        return Outcome::Print;
    case 112: // store graphics in the print buffer: a bx by c xL xH yL yH data
    case 113: {
        if (n < 10 || p[2] != 48) // monochrome only
            return Outcome::Ignored;
        const int width = Word(p + 6), height = Word(p + 8);
        if (width > kMaxGraphicsDots || height > kMaxGraphicsDots)
            return Outcome::Ignored;
        Picture picture;
        if (!Make(p + 10, n - 10, width, height, p[1] == 113, Scale(p[3]), Scale(p[4]), picture) ||
            picture.Bytes() > kBufferBytes)
            return Outcome::Ignored;
        buffered_ = std::move(picture); // a second colour's plane replaces the first
        return Outcome::Done;
    }
    case 67:
        return Define(nv_, p, n, false);
    case 68:
        return Define(nv_, p, n, true);
    case 83:
        return Define(download_, p, n, false);
    case 84:
        return Define(download_, p, n, true);
    case 69:
        return PrintStored(nv_, p, n, out);
    case 85:
        return PrintStored(download_, p, n, out);
    case 65: // delete all
        nv_.clear();
        return Outcome::Done;
    case 81:
        download_.clear();
        return Outcome::Done;
    case 66: // delete one key
        if (n < 4)
            return Outcome::Ignored;
        nv_.erase(static_cast<uint16_t>(p[2] << 8 | p[3]));
        return Outcome::Done;
    case 82:
        if (n < 4)
            return Outcome::Ignored;
        download_.erase(static_cast<uint16_t>(p[2] << 8 | p[3]));
        return Outcome::Done;
    default: // capacities, key lists, dot density: nothing to do or tell here
        return Outcome::Ignored;
    }
}

// m fn a kc1 kc2 b xL xH yL yH [c data]...: the first colour is kept.
GraphicsMemory::Outcome GraphicsMemory::Define(Store& store, const uint8_t* p, std::size_t n,
                                               bool columns) {
    if (n < 11 || p[2] != 48)
        return Outcome::Ignored;
    const uint16_t key = static_cast<uint16_t>(p[3] << 8 | p[4]);
    const int width = Word(p + 6), height = Word(p + 8);
    if (width > kMaxGraphicsDots || height > kMaxGraphicsDots)
        return Outcome::Ignored;
    Picture picture;
    if (!Make(p + 11, n - 11, width, height, columns, 1, 1, picture))
        return Outcome::Ignored;
    store.erase(key);
    if (Bytes(store) + picture.Bytes() > kStoreBytes)
        return Outcome::Ignored; // the memory is full
    store.emplace(key, std::move(picture));
    return Outcome::Done;
}

// m fn kc1 kc2 x y
GraphicsMemory::Outcome GraphicsMemory::PrintStored(const Store& store, const uint8_t* p,
                                                    std::size_t n, Picture& out) const {
    if (n < 6)
        return Outcome::Ignored;
    const auto it = store.find(static_cast<uint16_t>(p[2] << 8 | p[3]));
    const int sx = Scale(p[4]), sy = Scale(p[5]);
    if (it == store.end() || sx == 0 || sy == 0)
        return Outcome::Ignored;
    out = it->second;
    out.mark.scaleX = static_cast<uint8_t>(sx);
    out.mark.scaleY = static_cast<uint8_t>(sy);
    out.width = out.width * sx;
    return Outcome::Print;
}

std::size_t GraphicsMemory::Bytes(const Store& store) {
    std::size_t bytes = 0;
    for (const auto& [key, picture] : store)
        bytes += picture.Bytes();
    return bytes;
}

void GraphicsMemory::DefineNvBitImages(std::vector<Picture> images) {
    nvBitImages_ = std::move(images);
}

bool GraphicsMemory::NvBitImage(int n, int mode, Picture& out) const {
    if (n < 1 || n > static_cast<int>(nvBitImages_.size()))
        return false;
    const int m = mode >= 48 ? mode - 48 : mode;
    if (m < 0 || m > 3)
        return false;
    out = nvBitImages_[static_cast<std::size_t>(n - 1)];
    out.mark.scaleX = static_cast<uint8_t>(m & 1 ? 2 : 1);
    out.mark.scaleY = static_cast<uint8_t>(m & 2 ? 2 : 1);
    out.width *= out.mark.scaleX;
    return true;
}
