#pragma once
// One Bullet world per scene. Each physics step it mirrors the scene's
// colliders and bodies into Bullet (new, shown, hidden, destroyed, moved by
// code, switched to kinematic, frozen), steps once, writes the moved bodies
// back to their transforms (parents before children) and reports what began,
// went on and ended touching:
//
// - a collider without a body is static scenery; a body is every collider on
//   its object and below it that no nearer body claims (a compound);
// - a trigger volume reports trigger entry, stay and exit with bodies, never
//   with scenery; solids report collision entry when a body starts touching;
// - a body with wheel colliders below it is a raycast vehicle: its wheels
//   take their steering angle from the wheel colliders and answer their
//   ground contact, and a wheel's ground counts as a collision of the body's
//   first collider with it.
//
// Only the engine and the vehicle package include this header.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/physics/physics.h"

class btRaycastVehicle;

namespace engine {
class Rigidbody;
class WheelCollider;
class Joint;
}  // namespace engine

namespace engine::bullet {

class World;
struct OwnerFrame;
struct Pose;
struct ShapeStore;

/// Someone with a say before and after each step of a world (the vehicle package).
class StepListener {
  public:
    virtual ~StepListener() = default;
    /// Bodies are in place; wheel steering is read from the wheel colliders after this.
    virtual void beforeStep(World& /*world*/, double /*dt*/) {}
    /// Bodies have moved and been written back; contacts not yet delivered.
    virtual void afterStep(World& /*world*/, double /*dt*/) {}
};

/// A wheel of a raycast vehicle.
struct WheelLink {
    Ref<WheelCollider> collider;
    int index = 0;            ///< the btRaycastVehicle wheel
    bool front = false;       ///< ahead of the body's origin: a steered wheel
    glm::vec3 centre{0};      ///< wheel centre as modelled, in the body's frame
    float radius = 0.4f;      ///< world metres
    float restLength = 0.3f;  ///< suspension rest length the rig was built with
};

/// A body's raycast vehicle as the vehicle package drives it.
struct VehicleRig {
    Rigidbody* body = nullptr;
    btRigidBody* chassis = nullptr;
    btRaycastVehicle* vehicle = nullptr;
    std::vector<WheelLink> wheels;
    /// Forward speed along the body's z, metres per second (negative backwards).
    float forwardSpeed() const;
};

/// Default wheel tuning of a rig as the world builds it; a vehicle package
/// changes the btWheelInfo of its own vehicles afterwards.
struct WheelDefaults {
    float restLength = 0.3f;          ///< metres
    float stiffness = 30;             ///< spring force per metre of compression per kg of body
    float compressionDamping = 3.3f;  ///< per kg of body
    float relaxationDamping = 5.5f;
    float frictionSlip = 1.6f;
    float rollInfluence = 0.1f;
    float maxTravel = 0.4f;  ///< metres of compression
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// One step of `dt` seconds: mirror the scene, step, write back, and
    /// append what touched to `out`.
    void step(double dt, std::vector<Contact>& out);

    void addListener(StepListener& l);
    void removeListener(StepListener& l);

    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
    /// The Bullet body of a rigid body, or nullptr while it is not in the world.
    btRigidBody* bodyOf(const Rigidbody& body) const;
    /// The raycast vehicle of a rigid body, or nullptr when it has no wheels.
    VehicleRig* rigOf(const Rigidbody& body);
    /// Every raycast vehicle, in scene order (valid until the next call or step).
    const std::vector<VehicleRig*>& rigs();
    WheelDefaults& wheelDefaults() { return wheelDefaults_; }

    // Counts, for tests and the benchmark.
    int staticCount() const;
    int bodyCount() const;
    int triggerCount() const;
    int jointCount() const { return static_cast<int>(joints_.size()); }

    /// What an entry mirrors.
    enum class EntryKind { Static, Body, Trigger };
    struct Entry;  // one Bullet object: scenery, a body or a trigger volume
    struct JointEntry;

  private:
    // The components the scan looks at, in object and component order; made
    // again only when the engine's objects or components change.
    struct Part {
        enum class Type { Collider, Wheel, Joint };
        Type type = Type::Collider;
        Ref<Component> component;
    };

    // The scan: this step's entries and joints from the scene's parts.
    void scan();
    void refreshParts();
    /// Files a live part under its entry (or the joints seen).
    void gather(Part::Type type, Component& comp, GameObject& o);
    /// The entry of `key` for this scan (made when new); its lists start
    /// again at its first part of a scan.
    Entry& entryFor(EntryKind kind, const Object* key, const GameObject& owner);
    Entry& bodyEntry(Rigidbody& rb);
    void dropUnseenJoints();
    void dropUnseenEntries();
    void removeEntry(Entry& e);
    void syncJoints();
    void syncJoint(JointEntry& j, Joint& joint);

    // The sync: one entry's Bullet object brought in line with the scene.
    void syncEntry(Entry& e);
    /// Numbers that change when any of the entry's shapes or their places do.
    const std::vector<float>& signatureOf(const Entry& e, const OwnerFrame& frame);
    void rebuild(Entry& e, const OwnerFrame& frame, const std::vector<float>& signature);
    /// Scenery and volumes are made anew around a new shape: nothing holds them.
    void placeFixed(Entry& e, ShapeStore&& store, const btTransform& at, const glm::mat4& matrix);
    /// A body keeps its Bullet body (vehicles and joints hold it) and swaps its shape.
    void reshapeBody(Entry& e, ShapeStore&& store, const Pose& pose);
    /// Scenery and volumes that code moved follow their object (its matrix changed).
    void followOwner(Entry& e, const OwnerFrame& frame);
    /// Friction, mass, the kinematic switch, axis freezes, and the poses and
    /// velocities code set since the last write-back.
    void syncBody(Entry& e, const Pose& pose);
    /// Mass and the kinematic switch change only outside Bullet's world: the
    /// body leaves it and comes back.
    void readmit(Entry& e, btRigidBody& body);

    void writeBack(double dt);
    void collectContacts(std::vector<Contact>& out);
    void buildRig(Entry& e);
    void dropRig(Entry& e);
    int colliderId(const Collider& c);
    void noteTouch(Entry& ea, int childA, Entry& eb, int childB, bool trigger,
                   const btManifoldPoint* pt);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

    std::vector<std::unique_ptr<Entry>> entries_;  // first-seen order
    std::unordered_map<const void*, Entry*> byKey_;
    std::vector<std::unique_ptr<JointEntry>> joints_;
    std::vector<StepListener*> listeners_;
    WheelDefaults wheelDefaults_;
    std::vector<Part> parts_;
    std::uint64_t partsVersion_ = 0;

    // Scratch kept across steps so that a step in the steady state allocates nothing.
    std::vector<float> signature_;  // signatureOf's
    std::vector<std::unique_ptr<Entry>> fresh_;
    std::vector<Ref<Joint>> jointsSeen_;
    std::vector<StepListener*> listenersScratch_;
    std::vector<Entry*> moving_;
    std::vector<VehicleRig*> rigList_;
    std::vector<float> rigSignature_;
    std::vector<std::pair<WheelCollider*, glm::vec3>> rigWheels_;

    // Colliders get a number when first seen; contacts are ordered by it.
    std::unordered_map<const Collider*, std::pair<Ref<Collider>, int>> ids_;
    int nextId_ = 1;
    struct Touch {
        std::pair<int, int> key;  // (id a, id b)
        Ref<Collider> a, b;
        bool trigger = false;
        glm::vec3 point{0}, normal{0}, relative{0};
    };
    std::vector<Touch> touching_;  // after the last step, sorted by key
    std::vector<Touch> now_;       // this step's, sorted by key
    std::uint64_t scanStamp_ = 0;
};

/// glm <-> Bullet.
inline btVector3 toBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine::bullet
