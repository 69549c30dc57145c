#pragma once
// Places the moving parts in the scenes: turntables, orbits, spinning wheels,
// the steering wheel, the lift slider and its lift, the wheel-contact camera
// and the orbit cameras. The scene builders call these with the objects they
// made; the values come from assets/vehicle/moving_parts.json. A file that
// cannot be read or is malformed logs one error and leaves the parts out: the
// scene still plays, only without them.
#include <vector>

#include "engine/engine.h"

namespace scenes::moving_parts {

/// The garage: a turntable under the vehicles on show that turns each model in
/// place, and the showroom camera orbiting the vehicle (drags off the widgets).
void placeInGarage(engine::Scene& scene, engine::GameObject* showroom, engine::GameObject* camera,
                   const std::vector<engine::GameObject*>& models);

}  // namespace scenes::moving_parts
