#pragma once
// Looks the scenes' builders add in one line each: what a screen shows that
// is not part of its behaviour (the splash's title and loading bar).
#include "engine/engine.h"

namespace scenes {

/// The splash screen's picture: background, title, tractor and a loading bar
/// (values from assets/looks/splash.json).
void dressSplash(engine::Scene& scene);

/// The gameplay screen's extras: the speed readout, and tilt steering that
/// works while the stored control scheme is tilt.
void dressGameplay(engine::Scene& scene);

}  // namespace scenes
