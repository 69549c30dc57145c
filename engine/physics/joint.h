#pragma once
// A ball joint: this object's body and another (or the world) share a pivot
// and turn about it, as a tow bar's ball hitch does. The pivot is `anchor` in
// this object's space; the other body keeps the point of its own that lies
// there when the joint first takes hold. Freely, or within a cone: with a
// swing limit the two bodies' forward axes (as they lie when the joint takes
// hold) stay within that angle of each other, so a towed car cannot fold
// round into what pulls it.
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
    float swingLimit = 0;                ///< degrees either way the bodies may turn apart; 0: free
    float twistLimit = 0;  ///< degrees of roll about the forward axis, with a swing limit

    void fields(FieldVisitor& v) override;
};

}  // namespace engine
