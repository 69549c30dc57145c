#pragma once
// Marks a vehicle whose engine is heard: the window's sound plays an engine
// hum whose pitch follows this object's speed (and the throttle). Headless
// runs only keep the speed.
#include "engine/engine.h"

namespace engine {

class EngineSound : public Component {
    TRACTOR_COMPONENT(EngineSound)
  public:
    float idleHz = 38;    ///< hum at rest
    float topHz = 120;    ///< hum at topSpeed
    float topSpeed = 25;  ///< metres per second
    float volume = 0.35f;

    /// Speed over the last frame, metres per second of game time.
    float speed() const { return speed_; }
    /// The first live engine sound (the player's vehicle), or nullptr.
    static EngineSound* active();

    void OnEnable() override;
    void Update() override;
    void fields(FieldVisitor& v) override { TRACTOR_FIELDS(v, idleHz, topHz, topSpeed, volume); }

  private:
    glm::vec3 last_{0};
    float speed_ = 0;
    bool fresh_ = true;
};

}  // namespace engine
