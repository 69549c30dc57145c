#pragma once
#include "engine/engine.h"

/// Keeps the camera on a sphere around a target and lets the player turn it
/// by dragging a finger off the widgets. `flag` switches drag input.
class OrbitCam : public engine::Component {
    TRACTOR_COMPONENT(OrbitCam)
  public:
    engine::Ref<engine::GameObject> target;
    float distance = 10;  ///< orbit radius, world units
    float xSpeed = 250;
    float ySpeed = 120;
    float yMinLimit = -20;  ///< lowest pitch, degrees
    float yMaxLimit = 80;   ///< highest pitch, degrees
    float x = 0;            ///< yaw, degrees; never wrapped
    float y = 0;            ///< pitch, degrees; kept within the limits
    bool flag = true;       ///< drag input accepted

    void Start() override;
    void LateUpdate() override;

    /// Accepts drags again.
    void SetCameraBoolTrue() { flag = true; }
    /// Ignores drags; the camera still follows the target.
    void SetCameraBoolFalse() { flag = false; }
    /// Wraps an angle once into (-360, 360] and clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);

    void fields(engine::FieldVisitor& v) override;
    void operations(engine::OperationVisitor& v) override;

  private:
    float clampAngle(float angle, float min, float max) { return ClampAngle(angle, min, max); }
};
