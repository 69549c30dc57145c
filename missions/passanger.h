#pragma once
// A passenger by the road: walks by its animation's "pess" parameter and
// leaves the scene when the player's vehicle runs into it.
#include "engine/engine.h"

class Passanger : public engine::Component {
    TRACTOR_COMPONENT(Passanger)
  public:
    /// Sets "pess" to 1.5: walking.
    void WalkAnim();
    /// Sets "pess" to `a`.
    void SetAnim(float a);

    void OnCollisionEnter(engine::Collision& collision) override;
    void operations(engine::OperationVisitor& v) override;
};
