#include "vehicle/orbit_cam.h"

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"

using engine::Input;
using engine::Transform;

float OrbitCam::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

void OrbitCam::Start() {
    // Angles read back in [0, 360): a camera tilted up reads 350 and the
    // first frame's clamp takes it to the top limit.
    const glm::vec3 e = transform().eulerAngles();
    x = e.y;
    y = e.x;
    // The orbit sets the pose every frame; contacts must not spin the camera.
    if (auto* body = gameObject().getComponent<engine::Rigidbody>())
        body->constraints = body->constraints | engine::RigidbodyConstraints::FreezeRotation;
}

void OrbitCam::LateUpdate() {
    if (!target) return;
    if (Input::touchCount() > 0 && Input::touch(0).phase == engine::TouchPhase::Moved && flag) {
        // The first finger's movement counts once for every finger off the
        // widgets: a second finger resting on the scenery doubles the turn.
        const glm::vec2 d = Input::touch(0).deltaPosition;
        for (const engine::Touch& t : Input::touches()) {
            if (Input::isOverWidget(t.fingerId)) continue;
            x += d.x * xSpeed * 0.02f;
            y -= d.y * ySpeed * 0.02f;
        }
    }
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const glm::quat rotation = Transform::fromEuler({y, x, 0});
    const glm::vec3 position =
        rotation * glm::vec3(0, 0, -distance) + target->transform().position();
    transform().setRotation(rotation);
    transform().setPosition(position);
}

void OrbitCam::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, target, distance, xSpeed, ySpeed, yMinLimit, yMaxLimit, x, y, flag);
}

void OrbitCam::operations(engine::OperationVisitor& v) {
    TRACTOR_OPERATIONS(v, OrbitCam, SetCameraBoolTrue, SetCameraBoolFalse);
    v("ClampAngle", this, &OrbitCam::clampAngle);
}
