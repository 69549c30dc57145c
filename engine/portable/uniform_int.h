#pragma once
// A whole number drawn evenly from [lo, hi] by the engine's seeded generator,
// the same number whichever standard library built the game. The standard's
// uniform_int_distribution leaves its method to the library, so libstdc++
// (desktop) and libc++ (browser) draw different numbers from one seed: a
// replayed run then picks another cargo piece or another ad network. This is
// libstdc++'s method (Lemire's multiply-and-reject), so a desktop run draws
// exactly what it always drew.
#include <cstdint>
#include <random>

namespace engine {

inline int uniformInt(std::mt19937& random, int lo, int hi) {
    if (hi < lo) return lo;
    const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo) + 1u;
    if (range == 0)  // all of int: one draw as it comes
        return static_cast<int>(static_cast<std::int64_t>(lo) +
                                static_cast<std::uint32_t>(random()));
    auto draw = [&] {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(random())) * range;
    };
    std::uint64_t product = draw();
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = draw();
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(lo) +
                            static_cast<std::int64_t>(product >> 32));
}

}  // namespace engine
