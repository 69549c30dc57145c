#pragma once
// What the Bullet world's files share: the mirror of one scene object, the
// raycast vehicle rigs, and the shape builders.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <memory>
#include <vector>

#include "engine/physics/bullet/bullet_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine::bullet {

// Collision groups: rays of the wheels see scenery and bodies, trigger
// volumes see bodies only, scenery never meets scenery.
inline constexpr int kGroupBody = 1 << 0;
inline constexpr int kGroupStatic = 1 << 1;
inline constexpr int kGroupTrigger = 1 << 4;
inline constexpr int kGroupRay = 1 << 5;

/// A rigid pose: where an object is, without its scale.
struct Pose {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
};

btTransform toBt(const Pose& p);
Pose poseOf(const Transform& t);

/// Where an entry's owner (a body's object, or the one collider's of scenery
/// and volumes) stands this step.
struct OwnerFrame {
    Pose pose;
    glm::mat4 inverse{1};  ///< world to the owner's rigid frame, where the shapes are placed
    glm::mat4 matrix{1};   ///< scenery and volumes: the owner's world matrix; bodies: unused
};

/// Shapes an entry owns, with the data they point into.
struct ShapeStore {
    std::unique_ptr<btCollisionShape> root;
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<std::vector<float>> heights;
};

/// One collider's shape, in a frame: its piece and where it sits in that frame.
struct Piece {
    btCollisionShape* shape = nullptr;  ///< owned by the store passed in
    btTransform local = btTransform::getIdentity();
};

/// Builds the shape of `c` placed by `rel` (the collider object's space to
/// the frame's); `dynamic` bodies get convex shapes only.
Piece buildPiece(const Collider& c, const glm::mat4& rel, bool dynamic, ShapeStore& store);
/// Where buildPiece would place the piece of `c`, without building a shape.
btTransform pieceFrame(const Collider& c, const glm::mat4& rel, bool dynamic);
/// Numbers that change when a collider's shape or its place in `rel` changes.
void shapeSignature(const Collider& c, const glm::mat4& rel, std::vector<float>& out);

/// Rays of a vehicle's wheels: the first thing with a contact response that
/// is not the vehicle itself or a body joined to it; remembers what each ray hit.
class WheelRaycaster : public btVehicleRaycaster {
  public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& self)
        : world_(world), self_(self) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override;
    struct Hit {
        const btCollisionObject* object = nullptr;
        int child = -1;  ///< compound child hit, or -1
    };
    std::vector<Hit> hits;  // one per ray of the last step, in wheel order

  private:
    btDynamicsWorld& world_;
    const btCollisionObject& self_;
};

struct Rig {
    VehicleRig pub;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<std::shared_ptr<bool>> grounded;
    std::vector<float> signature;
};

struct World::Entry {
    EntryKind kind = EntryKind::Static;
    const void* key = nullptr;
    std::weak_ptr<void> keyLife;
    Ref<Rigidbody> rb;
    std::vector<Ref<Collider>> colliders;  // this scan's, in scene order
    std::vector<Ref<Collider>> built;      // what the shape was built from (compound order)
    std::vector<Ref<WheelCollider>> wheels;
    std::vector<float> signature;
    ShapeStore shapes;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<Rig> rig;
    std::uint64_t seen = 0;
    int order = 0;
    int depth = 0;
    bool inWorld = false;

    // What the engine side looked like after the last sync or write-back.
    Pose pose;
    glm::mat4 matrix{1};  // scenery and trigger volumes: the collider object's world matrix
    glm::vec3 velocity{0}, angularVelocity{0};
    glm::vec3 stepStart{0};  // where the body was when the step began
    bool kinematic = false;
    int constraints = 0;
    float mass = 0;

    btRigidBody* body() const { return btRigidBody::upcast(object.get()); }
    /// The collider a contact's child index names (the first one otherwise).
    Collider* colliderAt(int child) const;
};

struct World::JointEntry {
    Ref<Joint> joint;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    std::uint64_t seen = 0;
};

}  // namespace engine::bullet
