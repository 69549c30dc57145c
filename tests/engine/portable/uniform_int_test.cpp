#include "engine/portable/uniform_int.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace {

// The game's draws (a level's cargo piece, an ad network, a promoted app)
// replay from the engine's seed: the numbers are pinned here, and hold in
// every build, so a browser run picks what a desktop run picks.
TEST(UniformInt, DrawsThePinnedNumbersFromASeed) {
    struct Case {
        int lo, hi;
        std::vector<int> first;
    };
    const Case cases[] = {
        {0, 1, {0, 1, 1, 0, 1, 1, 1, 1}},
        {0, 4, {1, 3, 4, 0, 3, 3, 2, 2}},
        {-5, 5, {-1, 3, 5, -3, 3, 3, 1, 1}},
    };
    for (const Case& c : cases) {
        std::mt19937 random(42);
        std::vector<int> got;
        for (std::size_t i = 0; i < c.first.size(); ++i)
            got.push_back(engine::uniformInt(random, c.lo, c.hi));
        EXPECT_EQ(got, c.first) << c.lo << ".." << c.hi;
    }
}

// The desktop build must go on drawing what it always drew: its scenarios
// and saved replays expect libstdc++'s numbers. Every draw, including how
// many numbers each one takes from the generator, matches.
#ifdef __GLIBCXX__
TEST(UniformInt, MatchesTheDesktopLibrary) {
    const int ranges[][2] = {
        {0, 1},    {0, 2},       {0, 6},           {-5, 5},       {3, 3},
        {0, 1000}, {7, 1 << 30}, {0, INT_MAX - 1}, {-1, INT_MAX}, {INT_MIN, INT_MAX}};
    for (unsigned seed = 0; seed < 20; ++seed)
        for (const auto& r : ranges) {
            std::mt19937 a(seed), b(seed);
            std::uniform_int_distribution<int> std_draw(r[0], r[1]);
            for (int i = 0; i < 200; ++i)
                ASSERT_EQ(engine::uniformInt(a, r[0], r[1]), std_draw(b)) << r[0] << ".." << r[1];
            EXPECT_EQ(a(), b()) << "the two took different counts of numbers";
        }
}
#endif

TEST(UniformInt, AnEmptyRangeGivesItsLowEnd) {
    std::mt19937 random(0), untouched(0);
    EXPECT_EQ(engine::uniformInt(random, 5, 2), 5);
    EXPECT_EQ(random(), untouched());
}

}  // namespace
