#pragma once
// What a scene holds when its own values cannot be read: without them there
// is nothing to play and no panel to leave by, so a message and one way out,
// by a tap or Esc.
#include <functional>
#include <string>

#include "engine/engine.h"

namespace scenes {

/// Fills scene with `message` and a button captioned `caption` that runs
/// `leave` (and that Esc presses).
void buildUnplayable(engine::Scene& scene, const std::string& message, const std::string& caption,
                     std::function<void()> leave);

}  // namespace scenes
