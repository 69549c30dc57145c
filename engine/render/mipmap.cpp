/*
 * Shrinks an RGBA8 image by averaging blocks of four pixels, channel by channel.
 */
#include "engine/render/mipmap.h"

#include <algorithm>
#include <cstddef>

namespace engine {

// `to` must be a different vector from `from`, as it is resized before the source is read.
void halvePixels(const std::vector<std::uint8_t>& from, int width, int height,
                 std::vector<std::uint8_t>& to) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    to.resize(static_cast<std::size_t>(w) * h * 4);
    // For a side of 1, the coordinate 1 folds back to 0, so that pixel counts twice.
    const auto at = [&](int x, int y, int c) -> unsigned {
        return from[(static_cast<std::size_t>(std::min(y, height - 1)) * width +
                     std::min(x, width - 1)) *
                        4 +
                    c];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                // Adding 2 rounds to nearest: 1 + 2 + 2 + 2 = 7 gives 9 / 4 = 2.
                const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                                     at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
                to[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
}

}  // namespace engine
