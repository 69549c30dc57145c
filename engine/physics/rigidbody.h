#pragma once
// A rigid body: what the physics moves. The game switches it to kinematic
// (moved only by code) and freezes axes so nothing pushes or turns it, as the
// mission controllers do when a level ends or the vehicle parks.
#include <glm/glm.hpp>

#include "engine/engine.h"

namespace engine {

/// Axes a body may not move along or turn about; combine with |. The values
/// are the bits the scene data and the runner use.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}

class Rigidbody : public Component {
    TRACTOR_COMPONENT(Rigidbody)
  public:
    float mass = 1;  ///< kilograms
    /// How well it grips what it rests on (0..1, Bullet's friction; two
    /// bodies grip each other by the product of theirs).
    float friction = 0.8f;
    /// A kinematic body is moved only by code: velocities and contacts leave it where it is.
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    glm::vec3 velocity{0};         ///< world metres per second
    glm::vec3 angularVelocity{0};  ///< world degrees per second about each axis

    /// Whether every axis in `axes` is frozen.
    bool frozen(RigidbodyConstraints axes) const { return (constraints & axes) == axes; }
    /// Moves the body by its velocities over `dt` seconds, as the physics step
    /// does: nothing for a kinematic body, and no motion along or about a
    /// frozen axis (that part of the velocity is dropped).
    void integrate(double dt);

    void Awake() override;
    void fields(FieldVisitor& v) override;
};

}  // namespace engine
