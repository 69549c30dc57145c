#pragma once
// The world grown to many times the busiest level's content, for the figures
// that ask what content that does not move costs (headless and in the window).
// A unit is the level's own scenery and people (a copy of its level root:
// houses, trees, passengers, its ground, ditch and route volumes), a row of
// fence posts, a piece of cargo resting on the ground and a parked tow car.
// The first unit is the level itself; the others stand side by side along x,
// far enough away that the vehicle never meets them.
#include "engine/engine.h"

namespace bench {

/// The busiest level (level 12, "Market day"), played in the rain.
inline constexpr int kGrowthLevel = 12;

/// Adds units 2..`units` (and the first unit's loose pieces) around the
/// running level. Throws std::runtime_error when the scene lacks what a
/// unit is copied from.
void growWorld(engine::Engine& e, int units);

}  // namespace bench
