#pragma once
// Colliders and trigger volumes. A collider is a box in its object's space;
// a trigger volume is a collider that things pass through, reporting entry
// and stay instead of a collision. Contacts between them come from a
// ContactSource and are delivered by the Physics system (physics.h).
#include <glm/glm.hpp>

#include "engine/engine.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
    TRACTOR_COMPONENT(Collider)
  public:
    /// A trigger volume: contacts with it are trigger entry / stay / exit.
    bool isTrigger = false;
    glm::vec3 center{0};  ///< box centre in the object's space
    glm::vec3 size{1};    ///< box edges in the object's space (scaled by its transform)

    /// The body that moves this collider: on its own object or the nearest
    /// parent that has one; nullptr for static scenery.
    Rigidbody* attachedRigidbody() const;
    /// The object's tag equals `tag` exactly (case included).
    bool compareTag(std::string_view tag) const { return gameObject().tag == tag; }

    void Awake() override;
    void fields(FieldVisitor& v) override;
};

/// What a collision entry tells each side about the other.
struct Collision {
    Collider* collider = nullptr;    ///< the other side's collider
    Rigidbody* rigidbody = nullptr;  ///< the other side's body, if any
    glm::vec3 point{0};              ///< world contact point
    glm::vec3 normal{0};             ///< world contact normal, pointing at the receiver
    glm::vec3 relativeVelocity{0};   ///< metres per second

    /// The other side's object.
    GameObject& gameObject() const { return collider->gameObject(); }
};

}  // namespace engine
