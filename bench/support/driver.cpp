#include "bench/support/driver.h"

#include <algorithm>
#include <cmath>

#include "bench/support/world.h"
#include "engine/input/drive_controls.h"
#include "missions/mission_controller.h"

namespace bench {

Driver::~Driver() {
    engine::DriveControls::clear(engine::DriveControls::Source::Script);
}

void Driver::steer() {
    using engine::DriveControls;
    MissionController* c = liveController(engine_);
    if (!c) {
        DriveControls::clear(DriveControls::Source::Script);
        haveLast_ = false;
        return;
    }
    const engine::Transform& car = c->transform();
    const glm::vec3 at = car.position();
    if (haveLast_) distance_ += glm::length(at - last_);
    last_ = at;
    haveLast_ = true;

    DriveControls::State s;
    s.throttle = 1;
    if (engine::GameObject* t = c->target.get()) {
        const glm::vec3 local = car.inverseTransformPoint(t->transform().position());
        const float angle = std::atan2(local.x, local.z);  // + to the right
        s.steer = std::clamp(angle / 0.6f, -1.0f, 1.0f);
    }
    DriveControls::set(DriveControls::Source::Script, s);
}

}  // namespace bench
