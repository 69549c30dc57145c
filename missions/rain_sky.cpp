#include "missions/rain_sky.h"

#include "engine/render/environment.h"

void RainSky::OnEnable() {
    if (auto* env = engine::Environment::active()) env->makeRainy();
}
