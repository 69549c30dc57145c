/*
 * Hands the engine each scene's index and name from the core scene table, together with the
 * function that fills that scene.
 */
#include "scenes/scenes.h"

#include "core/scene_table.h"

namespace scenes {

void registerAll(engine::Engine& engine) {
    const auto add = [&engine](scene::Entry entry, void (*build)(engine::Scene&)) {
        engine.registerScene(entry.index, entry.name, build);
    };
    add(scene::Splash, buildSplash);
    add(scene::MainMenu, buildMainMenu);
    add(scene::Gameplay, buildGameplay);
    add(scene::LevelSelect, buildLevelSelect);
}

}  // namespace scenes
