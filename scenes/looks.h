#pragma once
// Looks the scenes' builders add in one line each: what a screen shows that
// is not part of its behaviour (the splash's title and loading bar).
#include "engine/engine.h"

namespace scenes {

/// The splash screen's picture: background, title, tractor and a loading bar
/// (values from assets/looks/splash.json).
void dressSplash(engine::Scene& scene);

}  // namespace scenes
