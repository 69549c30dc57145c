#pragma once
#include "engine/engine.h"

/// Spins its object (a wheel) about its own sideways axis.
class WheelRotation : public engine::Component {
    TRACTOR_COMPONENT(WheelRotation)
  public:
    float rotspeed = 100;  ///< degrees per second
    static bool Flag;      ///< spinning allowed for every WheelRotation

    void Update() override;

    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, rotspeed, Flag); }
};
