/*
 * Converts colours between sRGB and linear light, channel by channel, with the standard two-part
 * sRGB curve.
 */
#include "engine/render/colour.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float toLinear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    // Near black the curve is a straight line; above it, 0.5 gives about 0.214.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float toSrgb(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

}  // namespace

glm::vec3 linearFromSrgb(glm::vec3 s) {
    return {toLinear(s.r), toLinear(s.g), toLinear(s.b)};
}

glm::vec3 srgbFromLinear(glm::vec3 l) {
    return {toSrgb(l.r), toSrgb(l.g), toSrgb(l.b)};
}

}  // namespace engine
