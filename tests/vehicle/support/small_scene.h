#pragma once
// A running, empty scene to put a few objects in, for the vehicle tests.
#include <gtest/gtest.h>

#include "engine/engine.h"

namespace vehicle_testing {

class SmallScene : public ::testing::Test {
  protected:
    SmallScene() {
        e.registerScene(0, "Test", [](engine::Scene&) {});
        e.loadSceneNow(0);
    }
    /// A new active object in the running scene.
    engine::GameObject* make(const char* name, glm::vec3 position = {0, 0, 0},
                             engine::GameObject* parent = nullptr) {
        engine::GameObject* o = e.create(name, parent);
        o->transform().setPosition(position);
        return o;
    }
    /// Runs n frames of `seconds` each.
    void frames(int n, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) e.frame(seconds);
    }
    engine::Engine e;
};

/// Whether two rotations turn things the same way (q and -q are one rotation).
inline bool sameRotation(glm::quat a, glm::quat b, float eps = 1e-4f) {
    return std::abs(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) < eps;
}

inline glm::quat turnAbout(glm::vec3 axis, float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

}  // namespace vehicle_testing
