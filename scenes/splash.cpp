#include "ads/ads_script.h"
#include "core/loading.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "scenes/scenes.h"

namespace scenes {

void buildSplash(engine::Scene& scene) {
    scene.create("LoadingGame")->addComponent<LoadingGame>();

    // The ad service starts here and keeps itself alive from then on.
    auto* ads = scene.create("AdsManager")->addComponent<AdsScript>();
    if (auto values = engine::readAsset("ads/ads_script.json"))
        ads->applySceneValues(*values);
    else
        engine::Log::error("Splash: ads/ads_script.json is missing; ads stay off");
}

}  // namespace scenes
