/*
 * Resolves a collider's body through the object hierarchy and exposes its box and trigger flag to
 * field visitors.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
    // The nearest body ends the walk; whether it is enabled is not checked here.
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* body = o->getComponent<Rigidbody>()) return body;
    return nullptr;
}

void Collider::Awake() {
    Physics::current();
}

void Collider::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, isTrigger, center, size);
}

}  // namespace engine
