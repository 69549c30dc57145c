#pragma once
#include "engine/engine.h"
#include "engine/physics/wheel_collider.h"

/// Shows an extra camera object while both front wheels are off the ground
/// above a height, and hides it once both touch again.
class CheckWheel : public engine::Component {
    TRACTOR_COMPONENT(CheckWheel)
  public:
    engine::WheelCollider* WheelLF = nullptr;
    engine::WheelCollider* WheelRf = nullptr;
    bool isGroundedLF = false;
    bool isGroundedRF = false;
    engine::GameObject* Camera = nullptr;
    float pos = 0;  ///< world height above which the camera object shows

    void FixedUpdate() override;

    void fields(engine::FieldVisitor& v) override {
        TRACTOR_FIELDS(v, WheelLF, WheelRf, isGroundedLF, isGroundedRF, Camera, pos);
    }
};
