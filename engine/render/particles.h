#pragma once
// Rain: while the object that carries it is active, drops fall in a cylinder
// around the active camera (so the rain goes wherever the player drives) and
// the window build plays the rain sound.
#include <glm/glm.hpp>

#include "engine/engine.h"

namespace engine {

class ParticleRain : public Component {
    TRACTOR_COMPONENT(ParticleRain)
  public:
    int maxParticles = 2500;
    float radius = 30;        ///< metres around the camera
    float height = 20;        ///< metres above the camera where drops start
    float fallSpeed = 16;     ///< metres per second
    float dropLength = 0.6f;  ///< metres
    glm::vec3 color{0.78f, 0.82f, 0.90f};
    float alpha = 0.55f;
    glm::vec2 wind{1.5f, 0.5f};  ///< sideways drift, metres per second (x, z)
    float volume = 0.6f;         ///< of the rain sound

    void fields(FieldVisitor& v) override {
        TRACTOR_FIELDS(v, maxParticles, radius, fallSpeed, volume);
    }
};

}  // namespace engine
