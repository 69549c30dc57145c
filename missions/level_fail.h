#pragma once
// The cargo-drop detector, on the ground of a cargo level: a piece of cargo
// ("Cargo" or "droping") hitting it fails the level through the cargo
// controller, once per level.
#include "engine/engine.h"

class LevelFail : public engine::Component {
    TRACTOR_COMPONENT(LevelFail)
  public:
    void OnCollisionEnter(engine::Collision& collision) override;
};
