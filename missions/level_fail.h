#pragma once
// The cargo-drop detector, on the ground of a cargo level: a piece of cargo
// ("Cargo" or "droping") hitting it fails the level through the cargo
// controller, once per level.
#include "engine/engine.h"

class LevelFail : public engine::Component {
    TRACTOR_COMPONENT(LevelFail)
  public:
    void OnCollisionEnter(engine::Collision& collision) override;

    /// A piece of cargo came down on `where`: fails the running cargo level
    /// through its controller, the first time in a level only.
    static void cargoDropped(const engine::GameObject& where);
};
