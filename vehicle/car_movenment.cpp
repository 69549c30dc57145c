#include "vehicle/car_movenment.h"

void CarMovenment::Update() {
    if (!mainSlider) return;
    const float angle = mainSlider->value();
    if (FL) FL->steerAngle = angle;
    if (FR) FR->steerAngle = angle;
    // A plain turn about the model's own vertical axis by the steering angle,
    // so the model points where the collider steers.
    for (engine::GameObject* wheel : {WheelFL, WheelFR})
        if (wheel) wheel->transform().setLocalEulerAngles({0, angle, 0});
}
