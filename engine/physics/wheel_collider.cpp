/*
 * Publishes the wheel's fields by name; "grounded" reads through isGrounded, so a set query
 * outranks a written value.
 */
#include "engine/physics/wheel_collider.h"

namespace engine {

void WheelCollider::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, steerAngle, radius);
    FieldRef grounded;
    grounded.get = [this] { return Value(isGrounded()); };
    grounded.set = [this](const Value& x) { setGrounded(toBool(x)); };
    v.visit("grounded", grounded);
}

}  // namespace engine
