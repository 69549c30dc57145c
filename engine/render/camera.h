#pragma once
// A camera the scenes place on an object. The picture is drawn from the
// active camera: among enabled cameras on active objects, the one with the
// highest depth (the first in object order on a tie). Showing a fixed camera
// object with a higher depth than the chase camera therefore switches to it,
// and hiding it switches back.
#include <glm/glm.hpp>

#include "engine/engine.h"

namespace engine {

class Camera : public Component {
    TRACTOR_COMPONENT(Camera)
  public:
    enum class Clear { Sky, SolidColor };

    float fieldOfView = 60;    ///< vertical, degrees
    float nearClip = 0.3f;     ///< metres
    float farClip = 1000;      ///< metres
    float depth = 0;           ///< higher wins
    Clear clear = Clear::Sky;  ///< Sky: the environment's sky gradient; SolidColor: backgroundColor
    glm::vec3 backgroundColor{0.19f, 0.30f, 0.47f};
    bool fog = true;  ///< whether this camera shows the environment's fog

    /// The camera the picture is drawn from now, or nullptr.
    static Camera* active();
    /// View matrix (world to camera; the camera looks along its object's +z).
    glm::mat4 view() const;
    /// Projection for a viewport of `aspect` (width / height).
    glm::mat4 projection(float aspect) const;

    void fields(FieldVisitor& v) override {
        TRACTOR_FIELDS(v, fieldOfView);
        v("nearClipPlane", nearClip);
        v("farClipPlane", farClip);
        TRACTOR_FIELDS(v, depth, backgroundColor, fog);
    }
};

}  // namespace engine
