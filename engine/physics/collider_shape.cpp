/*
 * Exposes the shape's scalar settings to field visitors, without the height samples.
 */
#include "engine/physics/collider_shape.h"

#include "engine/object/fields.h"

namespace engine {

void ColliderShape::fields(FieldVisitor& v) {
    TRACTOR_FIELDS(v, kind, radius, height, rows, columns);
}

}  // namespace engine
