#include "engine/portable/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

std::string reference(float f) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

// Saved progress written by one build must read the same in another: the
// hand-made form has to give to_chars' text exactly, not merely a text that
// reads back.
TEST(FloatText, FallbackMatchesToCharsOnEdgeValues) {
    const float cases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.5f, 0.75f, 1.5f, 3.14159265f,
                           100.0f, 1000.0f, 100000.0f, 123456.0f, 1234567.0f, 1e7f, 1e20f,
                           0.001f, 0.0001f, 1e-5f, 1.17549435e-38f, 1.4e-45f,
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(), 16777216.0f, 8388608.5f,
                           0.3f, 2.0f / 3.0f, 9.999999e-5f, 9.5f, 99.5f, 1e-10f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    for (float f : cases) EXPECT_EQ(engine::floatTextFallback(f), reference(f)) << f;
}

TEST(FloatText, FallbackMatchesToCharsOnRandomBitsAndPowersOfTwo) {
    std::mt19937 random(20261225);
    for (int i = 0; i < 200000; ++i) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (std::isnan(f)) continue;
        ASSERT_EQ(engine::floatTextFallback(f), reference(f)) << std::bit_cast<std::uint32_t>(f);
    }
    // Just above and below each power of two the gaps on either side differ.
    for (int e = -149; e < 128; ++e) {
        const float p = std::ldexp(1.0f, e);
        for (float f : {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e30f)})
            ASSERT_EQ(engine::floatTextFallback(f), reference(f)) << f;
    }
}

TEST(FloatText, ReadsBackExactly) {
    for (float f : {0.1f, 1.0f / 3.0f, 1e-38f, 3.4e38f, 12.34f})
        EXPECT_EQ(std::strtof(engine::floatText(f).c_str(), nullptr), f);
}

}  // namespace
