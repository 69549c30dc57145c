#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Camera* Camera::active() {
    if (!Engine::exists()) return nullptr;
    Camera* best = nullptr;
    for (auto* c : Engine::current().all<Camera>())
        if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

glm::mat4 Camera::view() const {
    const Transform& t = transform();
    // Left-handed world, +z forward: flip z so the usual right-handed clip
    // conventions of GL apply after the view transform.
    const glm::mat4 world =
        glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::projection(float aspect) const {
    const float n = nearClip > 0.001f ? nearClip : 0.001f;
    const float f = farClip > n + 0.01f ? farClip : n + 0.01f;
    return glm::perspective(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f, n, f);
}

}  // namespace engine
