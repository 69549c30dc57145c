#pragma once
// Colours as scenes give them (sRGB, picked by eye on a screen) and as light
// adds up (linear). The world renderer lights in linear terms and turns the
// sum back into sRGB at the end.
#include <glm/glm.hpp>

namespace engine {

/// The linear light of an sRGB colour (each channel 0..1; outside is clamped).
glm::vec3 linearFromSrgb(glm::vec3 srgb);
/// The sRGB colour of linear light (each channel clamped to 0..1 first).
glm::vec3 srgbFromLinear(glm::vec3 linear);

}  // namespace engine
