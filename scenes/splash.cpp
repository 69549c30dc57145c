#include "ads/ads_script.h"
#include "analytics/cloud_setup.h"
#include "core/loading.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "scenes/looks.h"
#include "scenes/scenes.h"

namespace scenes {

void buildSplash(engine::Scene& scene) {
    // The loader first: whatever the dressing meets, the splash moves on.
    scene.create("LoadingGame")->addComponent<LoadingGame>();
    dressSplash(scene);

    // The ad service starts here and keeps itself alive from then on; a
    // second splash load finds the kept one and starts no second service.
    if (engine::Engine::current().all<AdsScript>().empty()) {
        auto* ads = scene.create("AdsManager")->addComponent<AdsScript>();
        if (auto values = engine::readAsset("ads/ads_script.json"))
            ads->applySceneValues(*values);
        else
            engine::Log::error("Splash: ads/ads_script.json is missing; ads stay off");
    }

    // Analytics and push messages listen for the whole run; a second splash
    // load finds the kept one and adds none.
    if (engine::Engine::current().all<CloudSetup>().empty()) {
        auto* cloud = scene.create("CloudSetup");
        cloud->addComponent<CloudSetup>();
        engine::Engine::current().keepAcrossLoads(cloud);
    }
}

}  // namespace scenes
