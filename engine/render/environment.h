#pragma once
// A scene's light and air: the sun, the ambient light, the sky and the fog.
// One per scene is enough; the first live one counts, and a scene without one
// is drawn with the defaults below (a clear midday).
#include <glm/glm.hpp>

#include "engine/engine.h"

namespace engine {

/// How rain turns the hour's light: how much of the sun is left, how much
/// of each colour's own hue is kept (0 grey, 1 all of it), how much the
/// sky and horizon darken, and how near the fog comes (at most).
struct Overcast {
    float sunLeft = 0.45f;
    float sunHueKept = 0.4f, ambientHueKept = 0.5f, skyHueKept = 0.25f, horizonHueKept = 0.3f;
    float skyLeft = 0.85f, horizonLeft = 0.8f;
    float fogStart = 25, fogEnd = 260;  ///< metres
    void fields(FieldVisitor& v) {
        TRACTOR_FIELDS(v, sunLeft, sunHueKept, ambientHueKept, skyHueKept, horizonHueKept, skyLeft,
                       horizonLeft, fogStart, fogEnd);
    }
};

class Environment : public Component {
    TRACTOR_COMPONENT(Environment)
  public:
    glm::vec3 sunDirection{-0.35f, -0.8f,
                           0.45f};  ///< the way sunlight travels (need not be unit length)
    glm::vec3 sunColor{1.0f, 0.95f, 0.85f};
    float sunIntensity = 1.0f;
    glm::vec3 ambientColor{0.42f, 0.45f, 0.52f};
    glm::vec3 skyColor{0.33f, 0.56f, 0.86f};      ///< overhead
    glm::vec3 horizonColor{0.75f, 0.84f, 0.92f};  ///< at the horizon
    bool fog = true;
    glm::vec3 fogColor{0.75f, 0.84f, 0.92f};
    float fogStart = 120;  ///< metres from the camera where fog begins
    float fogEnd = 600;    ///< metres where it hides everything
    float stars = 0;       ///< stars in the sky: 0 none, 1 a clear night

    /// The first live environment, or nullptr.
    static Environment* active();
    /// Turns this environment into an overcast, rainy one (greyer, dimmer light at
    /// whatever hour it was, nearer fog in the horizon's grey, no stars).
    void makeRainy(const Overcast& look = {});
    /// Turns this environment into an evening or night one: `darkness` 0 (day) to 1 (night).
    void makeDusk(float darkness);

    void fields(FieldVisitor& v) override {
        TRACTOR_FIELDS(v, sunDirection, sunColor, sunIntensity, ambientColor, skyColor,
                       horizonColor, fog, fogColor, fogStart, fogEnd, stars);
    }
};

}  // namespace engine
