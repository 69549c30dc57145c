#pragma once
#include "engine/engine.h"

/// Poses a steering wheel and the two front wheels from one steering amount,
/// every frame.
class SteeringWheelRotation : public engine::Component {
    TRACTOR_COMPONENT(SteeringWheelRotation)
  public:
    float steeringWheelRotationAmount = 0;  ///< degrees; the scene or an animation sets it
    float wheelRotationDampening = 0.5f;    ///< share of the amount the front wheels turn
    engine::Transform* frontLeftWheel = nullptr;
    engine::Transform* frontRightWheel = nullptr;

    void Update() override;

    void fields(engine::FieldVisitor& v) override {
        TRACTOR_FIELDS(v, steeringWheelRotationAmount, wheelRotationDampening, frontLeftWheel,
                       frontRightWheel);
    }
};
