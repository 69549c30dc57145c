#include "core/loading.h"
#include "scenes/scenes.h"

namespace scenes {

void buildSplash(engine::Scene& scene) {
    auto* loader = scene.create("Loading");
    loader->addComponent<Loading>();
}

}  // namespace scenes
