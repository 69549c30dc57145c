#pragma once
// The game's scene table: 0 splash, 1 main menu, 2 "Gameplay", 3 "LevelSelect".
#include "engine/engine.h"

namespace scenes {

/// Registers every scene of the game with the engine.
void registerAll(engine::Engine& engine);

void buildSplash(engine::Scene& scene);
void buildMainMenu(engine::Scene& scene);
void buildGameplay(engine::Scene& scene);
void buildLevelSelect(engine::Scene& scene);

}  // namespace scenes
