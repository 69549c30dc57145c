/*
 * Spins by elapsed time: 0.02 s at 100 gives 2 degrees.
 */
#include "vehicle/wheel_rotation.h"

bool WheelRotation::Flag = true;

void WheelRotation::Update() {
    if (!Flag) return;
    transform().rotate({engine::Time::deltaTime() * rotspeed, 0, 0}, engine::Space::Self);
}
