#pragma once
// A plain autopilot for the benchmarks: full throttle, steering for the
// thing the level's arrow points at, through the same drive controls the
// player's wheel and buttons use. It only has to keep the physics busy the
// way a player does; it does not try to win.
#include <glm/glm.hpp>

#include "engine/engine.h"

namespace bench {

class Driver {
  public:
    explicit Driver(engine::Engine& engine) : engine_(engine) {}
    ~Driver();
    /// Sets this frame's controls; call before each frame.
    void steer();
    /// Metres the vehicle has moved so far (over the frames steered).
    double distance() const { return distance_; }

  private:
    engine::Engine& engine_;
    glm::vec3 last_{0};
    bool haveLast_ = false;
    double distance_ = 0;
};

}  // namespace bench
