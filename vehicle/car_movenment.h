#pragma once
#include "engine/engine.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/widgets.h"

/// Steers the front wheel colliders and turns the front wheel models from a
/// slider whose value is in degrees, every frame.
class CarMovenment : public engine::Component {
    TRACTOR_COMPONENT(CarMovenment)
  public:
    engine::Slider* mainSlider = nullptr;
    engine::GameObject* WheelFL = nullptr;
    engine::GameObject* WheelFR = nullptr;
    engine::WheelCollider* FL = nullptr;
    engine::WheelCollider* FR = nullptr;

    void Update() override;

    void fields(engine::FieldVisitor& v) override {
        TRACTOR_FIELDS(v, mainSlider, WheelFL, WheelFR, FL, FR);
    }
};
