#pragma once
#include "engine/engine.h"

/// A turntable: turns its object in place about the world vertical axis, 1
/// degree every frame (so the speed follows the frame rate).
class RotateCar : public engine::Component {
    TRACTOR_COMPONENT(RotateCar)
  public:
    void Update() override;
};
