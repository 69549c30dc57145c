/*
 * Finds the scene's live environment and reshapes its light in place for rain or dusk. Both
 * changes start from the current values and overwrite them, so repeating one shifts the colours
 * further.
 */
#include "engine/render/environment.h"

#include <algorithm>

namespace engine {

Environment* Environment::active() {
    return Engine::exists() ? Engine::current().findLive<Environment>() : nullptr;
}

void Environment::makeRainy(const Overcast& look) {
    // Greyed from the hour's own colours, so a rainy night stays night.
    auto grey = [](glm::vec3 c, float keep) {
        const float l = glm::dot(c, glm::vec3(0.3f, 0.59f, 0.11f));
        // Moves the colour toward its own brightness: keep 0 gives pure grey, keep 1 leaves it
        // unchanged.
        return glm::vec3(l) + (c - glm::vec3(l)) * keep;
    };
    sunIntensity *= look.sunLeft;
    sunColor = grey(sunColor, look.sunHueKept);
    ambientColor = grey(ambientColor, look.ambientHueKept);
    skyColor = grey(skyColor, look.skyHueKept) * look.skyLeft;
    horizonColor = grey(horizonColor, look.horizonHueKept) * look.horizonLeft;
    fog = true;
    // Must follow the horizon's own change, so that distant fog blends into the new horizon.
    fogColor = horizonColor;
    fogStart = std::min(fogStart, look.fogStart);
    fogEnd = std::min(fogEnd, std::max(look.fogEnd, fogStart + 1));
    stars = 0;
}

void Environment::makeDusk(float darkness) {
    const float d = std::clamp(darkness, 0.0f, 1.0f);
    auto mix = [d](glm::vec3 day, glm::vec3 night) { return day + (night - day) * d; };
    // Set outright, from 1 by day to 0.2 at night, so dimming done earlier by makeRainy is lost.
    sunIntensity = 1.0f - 0.8f * d;
    sunColor = mix(sunColor, {0.55f, 0.6f, 0.85f});
    ambientColor = mix(ambientColor, {0.12f, 0.14f, 0.24f});
    skyColor = mix(skyColor, {0.03f, 0.05f, 0.14f});
    horizonColor = mix(horizonColor, {0.16f, 0.14f, 0.26f});
    fogColor = mix(fogColor, {0.08f, 0.09f, 0.16f});
}

}  // namespace engine
