/*
 * Each steer() ticks the autopilot, then adds the straight-line distance the live controller has
 * moved since the previous call.
 */
#include "bench/support/driver.h"

#include "app/autoplay.h"
#include "bench/support/world.h"
#include "missions/mission_controller.h"

namespace bench {

Driver::Driver(engine::Engine& engine)
    : engine_(engine), pilot_(std::make_unique<app::LevelPilot>("level")) {}

// Defined here because unique_ptr needs the complete LevelPilot, which the header only
// forward-declares.
Driver::~Driver() = default;

void Driver::restart() {
    pilot_ = std::make_unique<app::LevelPilot>("level");
    haveLast_ = false;
}

void Driver::steer() {
    pilot_->tick();
    MissionController* c = liveController(engine_);
    if (!c) {
        // Forgetting the last position keeps a jump to the next controller's place out of the
        // distance.
        haveLast_ = false;
        return;
    }
    const glm::vec3 at = c->transform().position();
    if (haveLast_) distance_ += glm::length(at - last_);
    last_ = at;
    haveLast_ = true;
}

}  // namespace bench
