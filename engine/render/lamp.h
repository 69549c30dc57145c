#pragma once
// A spot lamp (a headlight): it lights what lies in a cone along its object's
// forward axis, fading with distance. The window build draws with the first
// few live lamps (Lamp::kMostDrawn); headless runs only keep the fields.
#include <glm/glm.hpp>

#include "engine/engine.h"

namespace engine {

class Lamp : public Component {
    TRACTOR_COMPONENT(Lamp)
  public:
    static constexpr int kMostDrawn = 4;

    glm::vec3 color{1.0f, 0.93f, 0.78f};
    float intensity = 1.5f;
    float range = 40;  ///< metres where its light has faded out
    float angle = 28;  ///< half the cone's opening, degrees

    void fields(FieldVisitor& v) override {
        TRACTOR_FIELDS(v, color, intensity, range);
        v("spotAngle", angle);
    }
};

}  // namespace engine
