// Mipmap levels averaged on the CPU, as a GL's own generation averages them.
#include "engine/render/mipmap.h"

#include <gtest/gtest.h>

namespace {

using Pixels = std::vector<std::uint8_t>;

// Builds RGBA pixels that differ in red alone, so a case is written as one number per pixel while
// green stays 0 and blue and alpha 255.
Pixels grey(std::initializer_list<int> values) {
    Pixels p;
    for (int v : values) p.insert(p.end(), {static_cast<std::uint8_t>(v), 0, 255, 255});
    return p;
}

std::vector<int> reds(const Pixels& p) {
    std::vector<int> out;
    for (std::size_t i = 0; i < p.size(); i += 4) out.push_back(p[i]);
    return out;
}

TEST(MipmapTest, EachPixelIsTheRoundedMeanOfItsBlock) {
    struct Case {
        const char* what;
        int width, height;
        Pixels from;
        std::vector<int> want;
    };
    // In 4x2 the left block is 0, 10, 20, 30: 60 / 4 = 15; the right one sums to 910, and 227.5
    // rounds up to 228. With three rows, the 100s of the third do not enter the mean: (4 + 8 + 12
    // + 16) / 4 = 10.
    const Case cases[] = {
        {"2x2 to one", 2, 2, grey({0, 1, 1, 1}), {1}},  // 0.75 rounds up
        {"halves round up", 2, 2, grey({0, 0, 1, 1}), {1}},
        {"a quarter rounds down", 2, 2, grey({0, 0, 0, 1}), {0}},
        {"4x2 to 2x1", 4, 2, grey({0, 10, 200, 200, 20, 30, 255, 255}), {15, 228}},
        {"a column", 1, 4, grey({10, 20, 30, 41}), {15, 36}},
        {"an odd side keeps its last row", 2, 3, grey({4, 8, 12, 16, 100, 100}), {10}},
    };
    for (const Case& c : cases) {
        Pixels to;
        engine::halvePixels(c.from, c.width, c.height, to);
        EXPECT_EQ(reds(to), c.want) << c.what;
        for (std::size_t i = 0; i < to.size(); i += 4) {
            EXPECT_EQ(to[i + 1], 0) << c.what;  // other channels averaged alike
            EXPECT_EQ(to[i + 2], 255) << c.what;
        }
    }
}

TEST(MipmapTest, AChainEndsAtOnePixel) {
    Pixels level(static_cast<std::size_t>(256) * 128 * 4, 200), next;
    int w = 256, h = 128, levels = 0;
    while (w > 1 || h > 1) {
        engine::halvePixels(level, w, h, next);
        // The shorter side reaches 1 after seven halvings and must stay there, not fall to 0,
        // while 2x1 becomes 1x1 in the eighth.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ASSERT_EQ(next.size(), static_cast<std::size_t>(w) * h * 4);
        // The level just made becomes the next source, and source and destination remain separate
        // buffers.
        level.swap(next);
        ++levels;
    }
    EXPECT_EQ(levels, 8);
    EXPECT_EQ(level[0], 200);
}

}  // namespace
