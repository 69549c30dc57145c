#pragma once
// The cross-promotion widgets of a menu: the native-ad panel, the pop-up
// with its opener, and the more-apps button and page with the static items.
// Values (descriptor URLs, logOn, static items) come from
// assets/promo/promo.json.
#include "engine/engine.h"

namespace scenes {

/// Builds the promotion widgets under `canvas` (the menu's canvas root).
void addPromotion(engine::Scene& scene, engine::GameObject* canvas);

}  // namespace scenes
