// Raycast vehicles: a body with wheel colliders below it rides on one
// btRaycastVehicle wheel per collider. Each wheel hangs from a point above
// its modelled centre, so that at rest, with the default springs, the wheel
// sits where the model put it.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/bullet/bullet_internal.h"

namespace engine::bullet {
namespace {

// Must match the gravity the World constructor hands to Bullet: the spring sag and the force cap
// in buildRig are worked out from it.
constexpr float kGravity = 9.81f;

/// A ray that skips the vehicle, bodies joined to it, and trigger volumes.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject& self)
        : ClosestRayResultCallback(from, to), self_(self) {
        // The filter has to pass both ways. Bodies and scenery are added with kGroupRay in their
        // masks, trigger volumes are not.
        m_collisionFilterGroup = kGroupRay;
        m_collisionFilterMask = kGroupBody | kGroupStatic;
        // Bullet's default ray against a box is off by up to a few
        // centimetres on a box as large as a field; GJK is exact enough.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == &self_ || !o->hasContactResponse()) return false;
        // False for bodies linked by a joint whose enableCollision is off; with it on, the wheels
        // can stand on the joined body.
        return self_.checkCollideWith(o);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound, Bullet reports part -1 and puts the child's index in the triangle field;
        // a real mesh triangle has a part of 0 or more and leaves -1 here. Entry::colliderAt takes
        // this index.
        child = r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1
                    ? r.m_localShapeInfo->m_triangleIndex
                    : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    const btCollisionObject& self_;
    int child = -1;
};

}  // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                              btVehicleRaycasterResult& result) {
    WheelRay ray(from, to, self_);
    world_.rayTest(from, to, ray);
    // A miss is recorded too, so the hits stay in step with the wheels; World::step empties the
    // list before each simulation.
    hits.push_back({ray.hasHit() ? ray.m_collisionObject : nullptr, ray.child});
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

// Signed speed along the chassis's own z axis in metres per second, negative in reverse.
float VehicleRig::forwardSpeed() const {
    if (!chassis) return 0;
    const btVector3 forward = chassis->getWorldTransform().getBasis().getColumn(2);
    return chassis->getLinearVelocity().dot(forward);
}

// Runs each step from syncEntry, but keeps the present rig while the wheel centres and radii in
// the body's frame still match those it was built from.
void World::buildRig(Entry& e) {
    btRigidBody* body = e.body();
    if (!body || !e.rb) return;
    const Pose pose = poseOf(e.rb->transform());
    // Position and rotation only: the owner's scale stays in the centres, as Bullet's chassis
    // frame has none.
    const glm::mat4 frameInv =
        glm::inverse(glm::translate(glm::mat4(1), pose.position) * glm::mat4_cast(pose.rotation));
    std::vector<float>& sig = rigSignature_;
    std::vector<std::pair<WheelCollider*, glm::vec3>>& wheels = rigWheels_;
    sig.clear();
    wheels.clear();
    for (auto& ref : e.wheels) {
        WheelCollider* w = ref.get();
        if (!w) continue;
        const glm::vec3 c = glm::vec3(frameInv * glm::vec4(w->transform().position(), 1));
        wheels.emplace_back(w, c);
        sig.insert(sig.end(), {c.x, c.y, c.z, w->radius});
    }
    if (e.rig && e.rig->signature.size() == sig.size()) {
        bool same = true;
        // The tolerance absorbs rounding as the body moves: a radius going from 0.35 to 0.3505
        // keeps the rig, 0.352 rebuilds it.
        for (std::size_t k = 0; k < sig.size() && same; ++k)
            same = std::abs(sig[k] - e.rig->signature[k]) < 1e-3f;
        if (same) return;
    }
    // Has to come before the new queries are set, since it clears the ground query of each old
    // wheel.
    dropRig(e);
    if (wheels.empty()) return;

    auto rig = std::make_unique<Rig>();
    rig->signature = sig;
    rig->raycaster = std::make_unique<WheelRaycaster>(*dynamics_, *body);
    btRaycastVehicle::btVehicleTuning tuning;
    const WheelDefaults& d = wheelDefaults_;
    tuning.m_suspensionStiffness = d.stiffness;
    tuning.m_suspensionCompression = d.compressionDamping;
    tuning.m_suspensionDamping = d.relaxationDamping;
    tuning.m_frictionSlip = d.frictionSlip;
    // Metres to centimetres: 0.3 becomes 30.
    tuning.m_maxSuspensionTravelCm = d.maxTravel * 100;
    const float mass = std::max(e.rb->mass, 0.001f);
    tuning.m_maxSuspensionForce = 6 * mass * kGravity;
    rig->vehicle = std::make_unique<btRaycastVehicle>(tuning, body, rig->raycaster.get());
    rig->vehicle->setCoordinateSystem(0, 1, 2);
    // The springs' sag under the body's weight, shared by the wheels.
    const float sag = kGravity / (d.stiffness * static_cast<float>(wheels.size()));
    for (auto& [w, centre] : wheels) {
        // Bullet scales spring force by chassis mass, so mass cancels out of the sag. With
        // stiffness 20 and four wheels it is 9.81 / 80 = 0.123; a rest length of 0.3 then hangs
        // the wheel 0.177 above its centre, just the loaded spring's length.
        const glm::vec3 hang = centre + glm::vec3(0, d.restLength - sag, 0);
        const bool front = centre.z > 0;
        // This reference points into the vehicle's wheel array, which the next addWheel may
        // reallocate.
        btWheelInfo& info =
            rig->vehicle->addWheel(toBt(hang), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                   d.restLength, w->radius, tuning, front);
        info.m_rollInfluence = d.rollInfluence;
        WheelLink link;
        link.collider = w;
        link.index = rig->vehicle->getNumWheels() - 1;
        link.front = front;
        link.centre = centre;
        link.radius = w->radius;
        link.restLength = d.restLength;
        rig->pub.wheels.push_back(link);
        // Shared with the query, so a collider can still ask after the rig is gone. World::step
        // fills the flags by wheel index, so they must be added in wheel order.
        auto grounded = std::make_shared<bool>(false);
        rig->grounded.push_back(grounded);
        w->setGroundQuery([grounded] { return *grounded; });
    }
    rig->pub.body = e.rb.get();
    rig->pub.chassis = body;
    rig->pub.vehicle = rig->vehicle.get();
    dynamics_->addAction(rig->vehicle.get());
    e.rig = std::move(rig);
}

void World::dropRig(Entry& e) {
    if (!e.rig) return;
    // The world holds a bare pointer to the vehicle, so it is taken out before the reset frees it.
    dynamics_->removeAction(e.rig->vehicle.get());
    for (auto& w : e.rig->pub.wheels)
        if (WheelCollider* c = w.collider.get()) c->setGroundQuery({});
    e.rig.reset();
}

}  // namespace engine::bullet
