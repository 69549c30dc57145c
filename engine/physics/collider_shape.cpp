#include "engine/physics/collider_shape.h"

#include "engine/object/fields.h"

namespace engine {

void ColliderShape::fields(FieldVisitor& v) {
    v("kind", kind);
    v("radius", radius);
    v("height", height);
    v("rows", rows);
    v("columns", columns);
}

}  // namespace engine
