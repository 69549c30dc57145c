/*
 * Hands its overcast settings to the active environment, if there is one.
 */
#include "missions/rain_sky.h"

void RainSky::OnEnable() {
    if (auto* env = engine::Environment::active()) env->makeRainy(look);
}
