#include "core/scene_start.h"
#include "scenes/scenes.h"

namespace scenes {

// Only the start-of-scene rule for now; the scene's own content comes with
// its components.
void buildMainMenu(engine::Scene& scene) { scene.create("SceneStart")->addComponent<SceneStart>(); }

}  // namespace scenes
