// Textures and icons made in code, and the flag strip the fit-out offsets read.
#include "engine/render/textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using engine::Picture;
namespace tx = engine::textures;

glm::vec3 pixel(const Picture& p, int x, int y) {
    const auto* px = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
    return glm::vec3(px[0], px[1], px[2]) / 255.0f;
}

// What a flag material shows for a horizontal offset: the window FlagWidth
// wide starting there, sampled on a coarse grid (the flag's "fingerprint").
std::vector<glm::vec3> window(const Picture& p, float offset) {
    std::vector<glm::vec3> out;
    for (int gy = 0; gy < 6; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
            const float u = offset + tx::FlagWidth * (gx + 0.5f) / 8;
            const int x = static_cast<int>(u * p.width),
                      y = static_cast<int>((gy + 0.5f) / 6 * p.height);
            out.push_back(pixel(p, x, y));
        }
    return out;
}

float difference(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b) {
    float d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d += glm::length(a[i] - b[i]);
    return d / static_cast<float>(a.size());
}

TEST(FlagStripTest, TheSixOffsetsShowSixDistinctFlags) {
    auto strip = tx::get(tx::FlagStrip);
    ASSERT_TRUE(strip && strip->picture);
    const Picture& p = *strip->picture;
    // The fit-out table: no flag chosen (the texture as made), then flags 1 to 5.
    const float offsets[] = {0.0f, 0.665f, 0.332f, 0.38f, 0.0475f, 0.522f};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(tx::FlagOffsets[k], offsets[k]);
    std::vector<std::vector<glm::vec3>> shown;
    for (float o : offsets) {
        ASSERT_LE(o + tx::FlagWidth, 1.0f);
        shown.push_back(window(p, o));
    }
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b)
            EXPECT_GT(difference(shown[a], shown[b]), 0.25f)
                << "flags at " << offsets[a] << " and " << offsets[b];
    // Each window is a flag, not the plain cloth between flags.
    const auto cloth = window(p, 0.9f);
    for (std::size_t a = 0; a < shown.size(); ++a)
        EXPECT_GT(difference(shown[a], cloth), 0.2f) << offsets[a];
}

TEST(FlagStripTest, NeighbouringWindowsDoNotOverlap) {
    // 0.332 and 0.38 are the closest pair: the window must fit between them.
    EXPECT_LT(0.332f + tx::FlagWidth, 0.38f);
    EXPECT_LT(0.0f + tx::FlagWidth, 0.0475f);
}

TEST(TexturesTest, EveryNamedTextureIsMadeOnceAndShared) {
    for (auto name : tx::names()) {
        auto t = tx::get(name);
        ASSERT_TRUE(t) << name;
        ASSERT_TRUE(t->picture) << name;
        EXPECT_EQ(t->name, name);
        EXPECT_GT(t->picture->width, 0);
        EXPECT_EQ(t->picture->rgba.size(),
                  static_cast<std::size_t>(t->picture->width) * t->picture->height * 4);
        EXPECT_EQ(tx::get(name), t) << name;
    }
    EXPECT_EQ(tx::get("no_such_texture"), nullptr);
}

TEST(TexturesTest, TerrainLayersAreNotFlat) {
    // A layer of one colour would hide the ground's movement under the wheels.
    for (auto name : {tx::Grass, tx::Dirt, tx::Field, tx::Sand, tx::Mud, tx::Gravel}) {
        const Picture& p = *tx::get(name)->picture;
        std::set<int> greys;
        for (int i = 0; i < 64; ++i) {
            const glm::vec3 c = pixel(p, (i * 37) % p.width, (i * 53) % p.height);
            greys.insert(static_cast<int>((c.r + c.g + c.b) * 20));
        }
        EXPECT_GE(greys.size(), 4u) << name;
    }
}

TEST(IconsTest, EveryIconHasInkAndSeeThroughParts) {
    for (auto name : tx::iconNames()) {
        auto s = tx::icon(name);
        ASSERT_TRUE(s && s->picture) << name;
        const Picture& p = *s->picture;
        int opaque = 0, clear = 0;
        for (std::size_t i = 3; i < p.rgba.size(); i += 4) {
            opaque += p.rgba[i] > 200;
            clear += p.rgba[i] < 20;
        }
        EXPECT_GT(opaque, 200) << name;
        if (std::string(name) != "rounded") {
            EXPECT_GT(clear, 200) << name;
        }
        EXPECT_EQ(tx::icon(name), s);
    }
    EXPECT_EQ(tx::icon("nope"), nullptr);
}

}  // namespace
