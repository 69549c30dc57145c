#pragma once
// How a level ends, shared by the two mission controllers and the finish
// trigger: a won level opens the next mission, the panel comes up and the
// level's time stands still behind it.
#include "engine/engine.h"

namespace level_end {

/// Opens the next mission when `level` is the highest one open; returns
/// whether it did.
bool openNextMission(int level);

/// The stored level's win, from the moment the vehicle stops: the next
/// button goes after the last level, a newly opened mission is announced and
/// given three seconds, then the panel shows and a second later time stands.
engine::Sequence showWon(engine::GameObject* nextBtn, engine::GameObject* panel);

/// Stops the level's time behind its end panel.
void freezeTime();

}  // namespace level_end
