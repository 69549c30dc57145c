#pragma once
#include "engine/engine.h"

/// Sets the time scale back to 1 when its scene starts, for scenes that have
/// no controller of their own to do it.
class SceneStart : public engine::Component {
    TRACTOR_COMPONENT(SceneStart)
  public:
    void Awake() override { engine::Time::setTimeScale(1); }
    void Start() override { engine::Time::setTimeScale(1); }
};
