#pragma once
// Coins and level numbers are 32-bit ints in the saved progress store, and a
// stored value can sit anywhere in that range (an old build, a hand-edited
// store). Sums are held at the ends of the range instead of wrapping: a
// wrapped balance turns a reward into a debt and the coins are gone.
#include <cstdint>
#include <limits>

/// a + b, held to the int range.
constexpr int saturatingAdd(int a, std::int64_t b) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    if (b >= hi - a) return static_cast<int>(hi);
    if (b <= lo - a) return static_cast<int>(lo);
    return static_cast<int>(a + b);
}
