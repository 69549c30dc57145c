#pragma once
// A ball joint: this object's body and another (or the world) share a pivot
// and turn freely about it, as a tow bar's ball hitch does. The pivot is
// `anchor` in this object's space; the other body keeps the point of its own
// that lies there when the joint first takes hold.
#include <glm/glm.hpp>

#include "engine/engine.h"

namespace engine {

class Rigidbody;

class Joint : public Component {
    TRACTOR_COMPONENT(Joint)
  public:
    Rigidbody* connectedBody = nullptr;  ///< nullptr: the joint holds to the world
    glm::vec3 anchor{0};                 ///< pivot, in this object's space
    bool enableCollision = false;        ///< whether the two bodies still collide

    void fields(FieldVisitor& v) override;
};

}  // namespace engine
