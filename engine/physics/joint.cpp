#include "engine/physics/joint.h"

#include "engine/object/fields.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void Joint::fields(FieldVisitor& v) {
    v("connectedBody", connectedBody);
    v("anchor", anchor);
    v("enableCollision", enableCollision);
    v("swingLimit", swingLimit);
    v("twistLimit", twistLimit);
}

}  // namespace engine
