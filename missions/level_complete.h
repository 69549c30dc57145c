#pragma once
// The finish trigger, on the player vehicle: touching a "CubeFinish" volume
// completes the level, may open the next one and shows the completion panel.
// It neither freezes the vehicle nor stops a cargo countdown.
#include "engine/engine.h"

class LevelComplete : public engine::Component {
    TRACTOR_COMPONENT(LevelComplete)
  public:
    engine::GameObject* CompletePanel = nullptr;
    engine::GameObject* NextBtn = nullptr;  ///< hidden after the last level

    void OnTriggerEnter(engine::Collider& other) override;
    void fields(engine::FieldVisitor& v) override;

  private:
    engine::Sequence Complete();
};
