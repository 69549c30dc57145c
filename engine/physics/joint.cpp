/*
 * Exposes a joint's connected body, pivot, collision switch and angle limits to field visitors.
 */
#include "engine/physics/joint.h"

#include "engine/object/fields.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void Joint::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, connectedBody, anchor, enableCollision, swingLimit, twistLimit);
}

}  // namespace engine
