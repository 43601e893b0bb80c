/*
 * Reads a picture's width and height in pixels from the first bytes of a PNG, GIF or JPEG file,
 * telling the kind apart by its signature. PNG and GIF keep the size at a fixed offset within the
 * first 24 bytes; for JPEG, JpegSize walks the segments until it reaches the frame header. The
 * result is a one-page list for the shared long-page code.
 */
#include "ImageSizes.h"

#include <array>
#include <cstdint>
#include <fstream>

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kPngSizeAt = 16; // the IHDR chunk's width, then height, big-endian
constexpr std::size_t kGifSizeAt = 6;  // the logical screen's width, then height, little-endian
constexpr uint8_t kJpegMarker = 0xff;
constexpr uint8_t kJpegStart = 0xd8;
// A JPEG's segments: the frame header (SOF0..SOF15 but DHT, JPG and DAC) holds the size;
// markers without a length: TEM, RST0..7, SOI, EOI.
bool IsFrameHeader(uint8_t m) {
    return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}
bool HasNoLength(uint8_t m) {
    return m == 0x01 || (m >= 0xd0 && m <= 0xd9);
}

// Most significant byte first, for up to four bytes: {0x01, 0x2C} gives 300.
uint32_t BigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    return v;
}

std::optional<PageBox> JpegSize(std::ifstream& in) {
    // The header read has already moved the stream to byte 24, so it goes back to just after the
    // two-byte start marker.
    in.seekg(2);
    for (;;) {
        uint8_t marker[2];
        if (!in.read(reinterpret_cast<char*>(marker), 2) || marker[0] != kJpegMarker)
            return std::nullopt;
        if (marker[1] == kJpegMarker) { // fill bytes before a marker
            // Stepping back one byte lets the second 0xFF begin the next marker pair, however many
            // fill bytes come before it.
            in.seekg(-1, std::ios::cur);
            continue;
        }
        if (HasNoLength(marker[1]))
            continue;
        uint8_t length[2];
        if (!in.read(reinterpret_cast<char*>(length), 2))
            return std::nullopt;
        const uint32_t size = BigEndian(length, 2);
        if (size < 2)
            return std::nullopt;
        if (IsFrameHeader(marker[1])) {
            uint8_t frame[5]; // precision, height, width
            if (!in.read(reinterpret_cast<char*>(frame), sizeof frame))
                return std::nullopt;
            return PageBox{static_cast<double>(BigEndian(frame + 3, 2)),
                           static_cast<double>(BigEndian(frame + 1, 2))};
        }
        // A segment's length counts its own two length bytes, which were already read.
        in.seekg(size - 2, std::ios::cur);
    }
}

} // namespace

std::optional<std::vector<PageBox>> ReadImageSize(const std::string& path, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<std::vector<PageBox>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    // 24 bytes is enough for the PNG signature and for the IHDR width and height at bytes 16 to
    // 23; a shorter file fails here whatever its kind.
    std::array<uint8_t, kPngSizeAt + 8> head{};
    if (!in || !in.read(reinterpret_cast<char*>(head.data()), head.size()))
        return fail("the file is too short for a picture");
    std::optional<PageBox> size;
    if (std::equal(kPngSignature.begin(), kPngSignature.end(), head.begin())) {
        size = PageBox{static_cast<double>(BigEndian(&head[kPngSizeAt], 4)),
                       static_cast<double>(BigEndian(&head[kPngSizeAt + 4], 4))};
    } else if (head[0] == 'G' && head[1] == 'I' && head[2] == 'F') {
        size = PageBox{static_cast<double>(head[kGifSizeAt] | head[kGifSizeAt + 1] << 8),
                       static_cast<double>(head[kGifSizeAt + 2] | head[kGifSizeAt + 3] << 8)};
    } else if (head[0] == kJpegMarker && head[1] == kJpegStart) {
        size = JpegSize(in);
    } else {
        return fail("not a PNG, JPEG or GIF picture");
    }
    if (!size || size->width <= 0 || size->height <= 0)
        return fail("the picture's header gives no size");
    return std::vector<PageBox>{*size};
}
