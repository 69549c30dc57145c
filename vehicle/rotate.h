#pragma once
#include "engine/engine.h"

/// Orbits its object around a target about the world vertical axis, 0.5
/// degrees every frame (so the speed follows the frame rate).
class Rotate : public engine::Component {
    TRACTOR_COMPONENT(Rotate)
  public:
    engine::Ref<engine::GameObject> target;

    void Update() override;

    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, target); }
};
