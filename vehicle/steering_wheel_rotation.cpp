#include "vehicle/steering_wheel_rotation.h"

namespace {
// The wheels turn about the world vertical; their tilt and roll stay.
void steer(engine::Transform* wheel, float degrees) {
    if (!wheel) return;
    glm::vec3 e = wheel->eulerAngles();
    e.y = degrees;
    wheel->setEulerAngles(e);
}
}  // namespace

void SteeringWheelRotation::Update() {
    const float a = steeringWheelRotationAmount;
    glm::vec3 own = transform().eulerAngles();
    own.z = -a;
    transform().setEulerAngles(own);
    steer(frontLeftWheel, a * wheelRotationDampening);
    steer(frontRightWheel, a * wheelRotationDampening);
}
