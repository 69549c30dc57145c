#include "core/counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

TEST(SaturatingAdd, HoldsAtTheEndsOfTheIntRangeAndIsExactInside) {
    struct Case {
        int a;
        std::int64_t b;
        int sum;
    };
    const Case cases[] = {
        {0, 150, 150},
        {-400, 150, -250},
        {kMax - 150, 150, kMax},                             // lands on the end exactly
        {2147483600, 150, kMax},                             // a rewarded video on a full balance
        {2147483600, 100 * (std::int64_t{kMax} + 1), kMax},  // the largest cargo payout
        {kMax, 1, kMax},                                     // the next level after the last number
        {kMax, -1, kMax - 1},
        {kMin + 5, -5, kMin},
        {kMin, -500, kMin},  // a purchase on the most negative balance
        {kMin, std::numeric_limits<std::int64_t>::max(), kMax},
        {kMax, std::numeric_limits<std::int64_t>::min(), kMin},
        {kMin, -std::int64_t{kMin}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
