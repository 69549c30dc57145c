#pragma once
// The benchmarks' driver: the game's own autopilot playing the running level
// (its route in order, parking in the bays, then the finish) through the
// drive controls and the physics, as `tractor --autoplay` does. When it has
// nothing left to do (the level ended) it lets go until the level restarts.
#include <memory>

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace app {
class LevelPilot;
}

namespace bench {

class Driver {
  public:
    explicit Driver(engine::Engine& engine);
    ~Driver();
    /// Sets this frame's controls; call before each frame.
    void steer();
    /// Starts over on a level that was started again.
    void restart();
    /// Metres the player vehicle has moved so far (over the frames steered).
    double distance() const { return distance_; }

  private:
    engine::Engine& engine_;
    std::unique_ptr<app::LevelPilot> pilot_;
    glm::vec3 last_{0};
    bool haveLast_ = false;
    double distance_ = 0;
};

}  // namespace bench
