// The flag strip: six flag pictures in one horizontal strip, each standing at
// the left edge the flag choices use. The edges are uneven (two of them are
// only 0.048 apart), so every flag is FlagWidth wide and the rest of the strip
// is a plain cloth colour that no window shows.
#include <cmath>

#include "engine/render/raster.h"
#include "engine/render/textures.h"

namespace engine::textures {

namespace {

using glm::vec2;
using glm::vec4;
using raster::Canvas;

constexpr int kWidth = 4096, kHeight = 128;

const vec4 kWhite{0.96f, 0.96f, 0.96f, 1}, kRed{0.80f, 0.08f, 0.12f, 1},
    kBlue{0.05f, 0.22f, 0.62f, 1}, kYellow{0.98f, 0.80f, 0.05f, 1}, kBlack{0.06f, 0.06f, 0.06f, 1},
    kGreen{0.08f, 0.50f, 0.20f, 1};

std::vector<vec2> star(vec2 c, float outer, float inner) {
    std::vector<vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -3.14159265f / 2 + i * 3.14159265f / 5;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(c + vec2(std::cos(a), std::sin(a)) * r);
    }
    return pts;
}

// Draws flag `k` into the box [x0, x1) x [0, kHeight).
void drawFlag(Canvas& c, int k, float x0, float x1) {
    const float w = x1 - x0, h = kHeight;
    switch (k) {
        case 0:  // farm flag: green field, golden wheel
            c.rect({x0, 0}, {x1, h}, kGreen);
            c.ring({x0 + w / 2, h / 2}, h * 0.30f, h * 0.09f, kYellow);
            c.circle({x0 + w / 2, h / 2}, h * 0.08f, kYellow);
            for (int s = 0; s < 6; ++s) {
                const float a = s * 3.14159265f / 3;
                c.line({x0 + w / 2, h / 2},
                       {x0 + w / 2 + std::cos(a) * h * 0.3f, h / 2 + std::sin(a) * h * 0.3f},
                       h * 0.04f, kYellow);
            }
            break;
        case 1:  // vertical tricolour
            c.rect({x0, 0}, {x0 + w / 3, h}, kBlue);
            c.rect({x0 + w / 3, 0}, {x0 + 2 * w / 3, h}, kWhite);
            c.rect({x0 + 2 * w / 3, 0}, {x1, h}, kRed);
            break;
        case 2:  // cross, set toward the hoist
            c.rect({x0, 0}, {x1, h}, kRed);
            c.rect({x0 + w * 0.28f, 0}, {x0 + w * 0.42f, h}, kWhite);
            c.rect({x0, h * 0.40f}, {x1, h * 0.60f}, kWhite);
            break;
        case 3:  // horizontal tricolour
            c.rect({x0, 0}, {x1, h / 3}, kBlack);
            c.rect({x0, h / 3}, {x1, 2 * h / 3}, kRed);
            c.rect({x0, 2 * h / 3}, {x1, h}, kYellow);
            break;
        case 4: {  // chequered
            const int cols = 6, rows = 4;
            for (int r = 0; r < rows; ++r)
                for (int q = 0; q < cols; ++q)
                    c.rect({x0 + q * w / cols, r * h / rows},
                           {x0 + (q + 1) * w / cols, (r + 1) * h / rows},
                           (r + q) % 2 ? kBlack : kWhite);
            break;
        }
        default:  // star
            c.rect({x0, 0}, {x1, h}, kBlue);
            c.polygon(star({x0 + w / 2, h / 2}, h * 0.36f, h * 0.15f), kYellow);
            break;
    }
}

}  // namespace

glm::ivec2 flagStripSize() {
    return {kWidth, kHeight};
}

std::shared_ptr<Picture> makeFlagStrip() {
    Canvas c(kWidth, kHeight, vec4(0.85f, 0.85f, 0.82f, 1));
    for (int k = 0; k < 6; ++k) {
        const float x0 = FlagOffsets[k] * kWidth;
        drawFlag(c, k, x0, x0 + FlagWidth * kWidth);
    }
    return c.picture(std::string(FlagStrip));
}

}  // namespace engine::textures
