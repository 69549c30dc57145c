#include "scenes/scenes.h"

namespace scenes {

void registerAll(engine::Engine& engine) {
    engine.registerScene(0, "Splash", buildSplash);
    engine.registerScene(1, "MainMenu", buildMainMenu);
    engine.registerScene(2, "Gameplay", buildGameplay);
    engine.registerScene(3, "LevelSelect", buildLevelSelect);
}

}  // namespace scenes
