/*
 * Advances a body by its own velocities over one step, and has the engine's physics made as soon
 * as a body wakes.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics.h"

namespace engine {

void Rigidbody::integrate(double dt) {
    if (isKinematic || dt <= 0) return;
    using C = RigidbodyConstraints;
    const C position[3] = {C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ};
    const C rotation[3] = {C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ};
    for (int k = 0; k < 3; ++k) {
        // The stored velocity itself is cleared, so unfreezing the axis later does not bring the
        // old speed back.
        if (frozen(position[k])) velocity[k] = 0;
        if (frozen(rotation[k])) angularVelocity[k] = 0;
    }
    Transform& t = transform();
    if (velocity != glm::vec3(0)) t.setPosition(t.position() + velocity * static_cast<float>(dt));
    // The rate is in degrees: 90 per second over 0.02 s turns the body 1.8.
    if (angularVelocity != glm::vec3(0))
        t.rotate(angularVelocity * static_cast<float>(dt), Space::World);
}

void Rigidbody::Awake() {
    Physics::current();
}

void Rigidbody::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, mass, friction, isKinematic, constraints, velocity, angularVelocity);
}

}  // namespace engine
