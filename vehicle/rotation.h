#pragma once
#include "engine/engine.h"

/// Keeps its object facing a target while orbiting it at 25 degrees per
/// second about the world vertical axis.
class Rotation : public engine::Component {
    TRACTOR_COMPONENT(Rotation)
  public:
    engine::Ref<engine::GameObject> Ambulance;

    void Update() override;

    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, Ambulance); }
};
