#include "engine/render/environment.h"

#include <algorithm>

namespace engine {

Environment* Environment::active() {
    return Engine::exists() ? Engine::current().findLive<Environment>() : nullptr;
}

void Environment::makeRainy() {
    sunIntensity = 0.45f;
    sunColor = {0.85f, 0.88f, 0.92f};
    ambientColor = {0.42f, 0.44f, 0.48f};
    skyColor = {0.42f, 0.45f, 0.50f};
    horizonColor = {0.60f, 0.63f, 0.66f};
    fog = true;
    fogColor = {0.58f, 0.61f, 0.64f};
    fogStart = 25;
    fogEnd = 260;
}

void Environment::makeDusk(float darkness) {
    const float d = std::clamp(darkness, 0.0f, 1.0f);
    auto mix = [d](glm::vec3 day, glm::vec3 night) { return day + (night - day) * d; };
    sunIntensity = 1.0f - 0.8f * d;
    sunColor = mix(sunColor, {0.55f, 0.6f, 0.85f});
    ambientColor = mix(ambientColor, {0.12f, 0.14f, 0.24f});
    skyColor = mix(skyColor, {0.03f, 0.05f, 0.14f});
    horizonColor = mix(horizonColor, {0.16f, 0.14f, 0.26f});
    fogColor = mix(fogColor, {0.08f, 0.09f, 0.16f});
}

}  // namespace engine
