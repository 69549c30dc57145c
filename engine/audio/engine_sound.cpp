/*
 * Derives a smoothed speed from how far the object moves between updates.
 */
#include "engine/audio/engine_sound.h"

#include <cmath>

namespace engine {

EngineSound* EngineSound::active() {
    return Engine::exists() ? Engine::current().findLive<EngineSound>() : nullptr;
}

void EngineSound::OnEnable() {
    fresh_ = true;
}

void EngineSound::Update() {
    const glm::vec3 p = transform().position();
    const float dt = Time::deltaTime();
    // The first update after enabling only records the position, so movement while disabled never
    // counts as speed.
    if (!fresh_ && dt > 1e-6f) {
        const float v = glm::length(p - last_) / dt;
        // At 60 frames a second this closes a tenth of the gap; the cap stops overshoot on frames
        // longer than 1/6 s.
        speed_ += (v - speed_) * std::min(1.0f, dt * 6);  // smoothed, so the hum doesn't jitter
    }
    fresh_ = false;
    last_ = p;
}

}  // namespace engine
