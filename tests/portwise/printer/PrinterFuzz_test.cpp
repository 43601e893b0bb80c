// Random bytes, and random commands with random arguments, never crash the printer, never put
// anything outside the paper, and never make a receipt longer than the limit by more than one
// feed. A fixed seed keeps the run the same every time; bench/ has the longer run.

#include "ReceiptImages.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Mostly command prefixes with short random tails, so every command's argument paths are hit.
std::string RandomStream(std::mt19937& rng, std::size_t size) {
    static const uint8_t kPrefixes[] = {0x1B, 0x1D, 0x1C, 0x10, 0x0A, 0x09};
    std::string s;
    std::uniform_int_distribution<int> byte(0, 255), tail(0, 6), pick(0, 9);
    while (s.size() < size) {
        if (pick(rng) < 6) {
            s.push_back(static_cast<char>(kPrefixes[byte(rng) % sizeof kPrefixes]));
            for (int i = tail(rng); i > 0; --i)
                s.push_back(static_cast<char>(byte(rng) % 4 == 0 ? byte(rng) % 8 : byte(rng)));
        } else {
            s.push_back(static_cast<char>(byte(rng)));
        }
    }
    return s;
}

} // namespace

TEST(PrinterFuzz, RandomStreamsStayOnThePaper) {
    std::mt19937 rng(20240611);
    InterpreterConfig config;
    config.maxLengthDots = 4000;
    ReceiptRenderer renderer;
    int rendered = 0;
    for (int round = 0; round < 4; ++round) {
        const std::string stream = round % 2 ? RandomStream(rng, 300000) : [&] {
            std::string s(300000, '\0');
            for (auto& c : s)
                c = static_cast<char>(rng());
            return s;
        }();
        EscPosInterpreter p(config, IdentityForPaper(80), kReadyPrinter);
        std::string reply;
        std::uniform_int_distribution<std::size_t> chunk(1, 700);
        std::size_t done = 0;
        while (done < stream.size()) {
            const std::size_t n = std::min(chunk(rng), stream.size() - done);
            done += p.Feed(stream.substr(done, n), reply);
            if (!p.ReceiptEnded() && done < stream.size())
                continue;
            const Receipt r = p.TakeReceipt(ReceiptEnd::StreamEnd);
            // The limit, plus at most one feed (255 lines of 255 dots) or one magnified image.
            ASSERT_LE(r.lengthDots, config.maxLengthDots + 255 * 255);
            for (const auto& g : r.Glyphs()) {
                ASSERT_GE(g.x, 0);
                ASSERT_LE(g.x + g.width, 576);
                ASSERT_GE(g.y, 0);
            }
            for (const auto& img : r.rasters)
                ASSERT_EQ(img.bits.size(), static_cast<std::size_t>(img.widthBytes) * img.height);
            if (rendered < 40 && r.lengthDots < 20000) {
                const QImage picture = renderer.Render(r);
                ASSERT_EQ(picture.width(), 576);
                ++rendered;
            }
        }
    }
    EXPECT_GT(rendered, 0);
}
