// The world's mirror of the scene: which Bullet object each collider and
// body is, kept in step with the scene once per physics step, and the
// write-back of what Bullet moved.
#include "engine/physics/bullet/bullet_world.h"

#include <algorithm>
#include <cmath>

#include "engine/assert.h"
#include "engine/physics/bullet/bullet_internal.h"
#include "engine/services/log.h"

namespace engine::bullet {
namespace {

constexpr float kGravity = 9.81f;
// A pose that moved by more than this since the physics last wrote it was
// moved by code: the body goes there.
constexpr float kMovedMetres = 1e-4f;
constexpr float kMovedTurn = 1e-7f;  // 1 - |dot| of the two rotations

// Surfaces (Bullet's friction and restitution, 0..1): scenery grips a touch
// more than a moving body, and bodies barely bounce. Wheels grip through the
// wheel colliders, not these.
constexpr float kGroundFriction = 0.9f;
constexpr float kBodyFriction = 0.8f;
constexpr float kBodyRestitution = 0.05f;
// A fast body sweeps a sphere through each step once it moves more than
// kSweepAfter of its smallest half-extent in one, with a radius of kSweepRadius
// of it: the thinnest body still cannot skip through a wall or the ground.
constexpr float kSweepAfter = 0.5f;
constexpr float kSweepRadius = 0.8f;

bool nearlyEqual(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::abs(a[k] - b[k]) > 1e-4f * std::max(1.0f, std::abs(a[k]))) return false;
    return true;
}

bool moved(const Pose& a, const Pose& b) {
    return glm::length(a.position - b.position) > kMovedMetres ||
           1.0f - std::abs(glm::dot(a.rotation, b.rotation)) > kMovedTurn;
}

int depthOf(const GameObject& o) {
    int d = 0;
    for (const GameObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

/// The nearest body on the object or above it.
Rigidbody* bodyAbove(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* rb = p->getComponent<Rigidbody>()) return rb;
    return nullptr;
}

glm::mat4 rigid(const Pose& p) {
    glm::mat4 m = glm::mat4_cast(p.rotation);
    m[3] = glm::vec4(p.position, 1);
    return m;
}

}  // namespace

btTransform toBt(const Pose& p) {
    return btTransform(toBt(p.rotation), toBt(p.position));
}

Pose poseOf(const Transform& t) {
    return {t.position(), t.rotation()};
}

namespace {

void place(btRigidBody& body, const Pose& pose) {
    body.setWorldTransform(toBt(pose));
    body.setInterpolationWorldTransform(toBt(pose));
}

void stop(btRigidBody& body) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
}

void makeKinematic(btRigidBody& body) {
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(0, btVector3(0, 0, 0));
    stop(body);
}

void makeDynamic(btRigidBody& body, float mass, bool wasKinematic) {
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    const float m = std::max(mass, 0.001f);
    btVector3 inertia(0, 0, 0);
    body.getCollisionShape()->calculateLocalInertia(m, inertia);
    body.setMassProps(m, inertia);
    if (wasKinematic) stop(body);  // let go: it starts at rest
}

btVector3 factors(int constraints, int x, int y, int z) {
    return {constraints & x ? 0.0f : 1.0f, constraints & y ? 0.0f : 1.0f,
            constraints & z ? 0.0f : 1.0f};
}

void freezeAxes(btRigidBody& body, int constraints) {
    using C = RigidbodyConstraints;
    auto bit = [](C c) { return static_cast<int>(c); };
    const btVector3 linear = factors(constraints, bit(C::FreezePositionX), bit(C::FreezePositionY),
                                     bit(C::FreezePositionZ));
    const btVector3 angular = factors(constraints, bit(C::FreezeRotationX), bit(C::FreezeRotationY),
                                      bit(C::FreezeRotationZ));
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // The factors only keep new pushes off a frozen axis: what the body was
    // doing along it stops too, or a vehicle frozen at speed glides on.
    body.setLinearVelocity(body.getLinearVelocity() * linear);
    body.setAngularVelocity(body.getAngularVelocity() * angular);
}

/// A fast body sweeps a sphere through each step (sized by its smallest half-extent).
void sweepBy(btRigidBody& body, const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const float smallest = 0.5f * std::min({hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z()});
    body.setCcdMotionThreshold(kSweepAfter * smallest);
    body.setCcdSweptSphereRadius(kSweepRadius * smallest);
}

std::unique_ptr<btRigidBody> newBody(World::Entry& e, btCollisionShape* shape, const Pose& pose) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
    info.m_friction = kBodyFriction;
    info.m_restitution = kBodyRestitution;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&e);
    place(*body, pose);
    body->setActivationState(DISABLE_DEACTIVATION);
    return body;
}

/// A trigger volume: it reports what overlaps it and pushes nothing.
std::unique_ptr<btCollisionObject> volumeObject(btCollisionShape* shape) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    object->setCollisionFlags(object->getCollisionFlags() |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object->setActivationState(DISABLE_DEACTIVATION);
    return object;
}

std::unique_ptr<btCollisionObject> sceneryObject(btCollisionShape* shape) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
    info.m_friction = kGroundFriction;
    return std::make_unique<btRigidBody>(info);
}

/// Makes `piece`, one of the store's parts, its root.
void makeRoot(ShapeStore& store, const btCollisionShape* piece) {
    auto it = std::find_if(store.parts.begin(), store.parts.end(),
                           [piece](auto& s) { return s.get() == piece; });
    TRACTOR_ASSERT(it != store.parts.end(), "a built piece is in its shape store");
    store.root = std::move(*it);
    store.parts.erase(it);
}

/// A body's shape: every collider's convex piece in the body's frame.
ShapeStore bodyShape(const World::Entry& e, const OwnerFrame& frame) {
    ShapeStore store;
    std::vector<Piece> pieces;
    for (auto& c : e.colliders)
        pieces.push_back(
            buildPiece(*c, frame.inverse * c->transform().localToWorld(), true, store));
    TRACTOR_ASSERT(!pieces.empty(), "a body with a shape has a collider");
    const btTransform& first = pieces.front().local;
    if (pieces.size() == 1 && first.getOrigin().length2() < 1e-10f &&
        first.getRotation().getAngle() < 1e-5f) {
        // One collider on the body's origin: its own convex shape, which
        // Bullet can sweep through a step (compounds it cannot).
        makeRoot(store, pieces.front().shape);
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        for (const Piece& p : pieces) compound->addChildShape(p.local, p.shape);
        store.root = std::move(compound);
    }
    return store;
}

/// The shape of scenery or a volume (its one collider) and, in `local`,
/// where it sits in the owner's frame.
ShapeStore fixedShape(const Collider& c, const OwnerFrame& frame, btTransform& local) {
    ShapeStore store;
    const Piece p = buildPiece(c, frame.inverse * frame.matrix, false, store);
    local = p.local;
    makeRoot(store, p.shape);
    return store;
}

OwnerFrame ownerFrame(const World::Entry& e) {
    const bool body = e.kind == World::EntryKind::Body;
    const GameObject& owner = body ? e.rb->gameObject() : e.colliders.front()->gameObject();
    const Pose pose = poseOf(owner.transform());
    // Scenery and volumes are one collider on the owner: its matrix serves
    // every use (it is the dearest part of a step's mirroring).
    return {pose, glm::inverse(rigid(pose)),
            body ? glm::mat4(1) : owner.transform().localToWorld()};
}

/// A cone about `a`'s forward axis as it lies now; its twist axis (the
/// frame's x) is that forward axis.
std::unique_ptr<btTypedConstraint> coneOf(const Joint& joint, const glm::vec3& pivot,
                                          btRigidBody& a, btRigidBody* b) {
    const btMatrix3x3& basis = a.getWorldTransform().getBasis();
    const btVector3 forward = basis.getColumn(2), up = basis.getColumn(1);
    btMatrix3x3 axes(forward.x(), up.x(), forward.cross(up).x(),  //
                     forward.y(), up.y(), forward.cross(up).y(),  //
                     forward.z(), up.z(), forward.cross(up).z());
    const btTransform world(axes, toBt(pivot));
    const btTransform inA = a.getWorldTransform().inverse() * world;
    std::unique_ptr<btConeTwistConstraint> cone;
    if (b)
        cone = std::make_unique<btConeTwistConstraint>(a, *b, inA,
                                                       b->getWorldTransform().inverse() * world);
    else
        cone = std::make_unique<btConeTwistConstraint>(a, inA);
    const float swing = glm::radians(joint.swingLimit);
    cone->setLimit(swing, swing, glm::radians(std::max(0.0f, joint.twistLimit)));
    return cone;
}

/// The constraint of `joint` between its own body `a` and `b` (nullptr: the
/// world), pivoting at its anchor where that lies now.
std::unique_ptr<btTypedConstraint> constraintOf(const Joint& joint, btRigidBody& a,
                                                btRigidBody* b) {
    const glm::vec3 pivot = joint.transform().transformPoint(joint.anchor);
    if (joint.swingLimit > 0) return coneOf(joint, pivot, a, b);
    auto local = [&pivot](const btRigidBody& body) {
        return body.getWorldTransform().inverse() * toBt(pivot);
    };
    if (b) return std::make_unique<btPoint2PointConstraint>(a, *b, local(a), local(*b));
    return std::make_unique<btPoint2PointConstraint>(a, local(a));
}

}  // namespace

Collider* World::Entry::colliderAt(int child) const {
    if (kind == EntryKind::Body && child >= 0 && child < static_cast<int>(built.size()))
        return built[static_cast<std::size_t>(child)].get();
    return built.empty() ? nullptr : built.front().get();
}

World::World()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), config_.get())) {
    dynamics_->setGravity(btVector3(0, -kGravity, 0));
    // Scenery is moved by hand (and its bounds refreshed then); only moving
    // things need new bounds every step.
    dynamics_->setForceUpdateAllAabbs(false);
}

World::~World() {
    for (auto& j : joints_)
        if (j->constraint) dynamics_->removeConstraint(j->constraint.get());
    joints_.clear();
    for (auto& e : entries_) removeEntry(*e);
    entries_.clear();
}

void World::addListener(StepListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end())
        listeners_.push_back(&l);
}

void World::removeListener(StepListener& l) {
    std::erase(listeners_, &l);
}

btRigidBody* World::bodyOf(const Rigidbody& body) const {
    auto it = byKey_.find(&body);
    if (it == byKey_.end() || it->second->keyLife.expired() || !it->second->inWorld) return nullptr;
    return it->second->body();
}

VehicleRig* World::rigOf(const Rigidbody& body) {
    auto it = byKey_.find(&body);
    if (it == byKey_.end() || it->second->keyLife.expired() || !it->second->rig) return nullptr;
    return &it->second->rig->pub;
}

const std::vector<VehicleRig*>& World::rigs() {
    rigList_.clear();
    for (auto& e : entries_)
        if (e->rig) rigList_.push_back(&e->rig->pub);
    return rigList_;
}

int World::staticCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) {
        return e->kind == EntryKind::Static && e->inWorld;
    }));
}
int World::bodyCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) {
        return e->kind == EntryKind::Body && e->inWorld;
    }));
}
int World::triggerCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) {
        return e->kind == EntryKind::Trigger && e->inWorld;
    }));
}

int World::colliderId(const Collider& c) {
    auto it = ids_.find(&c);
    if (it != ids_.end() && it->second.first.get() == &c) return it->second.second;
    const int id = nextId_++;
    ids_[&c] = {Ref<Collider>(const_cast<Collider*>(&c)), id};
    return id;
}

// ------------------------------------------------------------------ step

void World::step(double dt, std::vector<Contact>& out) {
    scan();
    // A listener may join or leave while it is being told.
    listenersScratch_.assign(listeners_.begin(), listeners_.end());
    for (auto* l : listenersScratch_) l->beforeStep(*this, dt);
    for (auto& e : entries_)
        if (e->rig) {
            auto& rig = *e->rig;
            for (const WheelLink& w : rig.pub.wheels)
                if (WheelCollider* wc = w.collider.get())
                    rig.vehicle->setSteeringValue(glm::radians(wc->steerAngle), w.index);
            rig.raycaster->hits.clear();
        }
    for (auto& e : entries_)
        if (btRigidBody* b = e->body(); b && e->kind == EntryKind::Body)
            e->stepStart = toGlm(b->getWorldTransform().getOrigin());
    dynamics_->stepSimulation(static_cast<btScalar>(dt), 0);
    writeBack(dt);
    for (auto& e : entries_)
        if (e->rig)
            for (std::size_t k = 0; k < e->rig->grounded.size(); ++k)
                *e->rig->grounded[k] =
                    e->rig->vehicle->getWheelInfo(static_cast<int>(k)).m_raycastInfo.m_isInContact;
    listenersScratch_.assign(listeners_.begin(), listeners_.end());
    for (auto* l : listenersScratch_) l->afterStep(*this, dt);
    collectContacts(out);
}

// ------------------------------------------------------------------ scan

void World::refreshParts() {
    const Engine& engine = Engine::current();
    if (partsVersion_ == engine.componentsVersion()) return;
    parts_.clear();
    for (GameObject* o : engine.objects())
        for (auto& comp : o->components()) {
            if (dynamic_cast<Collider*>(comp.get()))
                parts_.push_back({Part::Type::Collider, comp.get()});
            else if (dynamic_cast<WheelCollider*>(comp.get()))
                parts_.push_back({Part::Type::Wheel, comp.get()});
            else if (dynamic_cast<Joint*>(comp.get()))
                parts_.push_back({Part::Type::Joint, comp.get()});
        }
    partsVersion_ = engine.componentsVersion();
}

void World::scan() {
    ++scanStamp_;
    fresh_.clear();
    jointsSeen_.clear();
    refreshParts();
    for (const Part& part : parts_) {
        // Most parts are on hidden objects (the other levels' scenery): they
        // are passed over here, without a call.
        Component* comp = part.component.get();
        if (!comp || !comp->enabled()) continue;
        GameObject& o = comp->gameObject();
        if (o.destroyed() || !o.activeInHierarchy()) continue;
        gather(part.type, *comp, o);
    }
    dropUnseenJoints();
    dropUnseenEntries();
    // New entries go after the kept ones, so the list stays in first-seen order.
    for (auto& e : fresh_) {
        e->order = nextId_++;
        entries_.push_back(std::move(e));
    }
    fresh_.clear();
    std::erase_if(ids_, [](auto& kv) { return !kv.second.first; });
    for (auto& e : entries_) syncEntry(*e);
    syncJoints();
}

World::Entry& World::entryFor(EntryKind kind, const Object* key, const GameObject& owner) {
    auto it = byKey_.find(key);
    if (it != byKey_.end() && !it->second->keyLife.expired() && it->second->kind == kind) {
        Entry& e = *it->second;
        if (e.seen != scanStamp_) {  // its first part this scan: its lists start again
            e.seen = scanStamp_;
            e.colliders.clear();
            e.wheels.clear();
        }
        return e;
    }
    auto e = std::make_unique<Entry>();
    e->kind = kind;
    e->key = key;
    e->keyLife = key->lifeToken();
    e->seen = scanStamp_;
    e->depth = depthOf(owner);
    Entry& ref = *e;
    if (it != byKey_.end()) it->second->seen = 0;  // a stale entry under the same address
    byKey_[key] = e.get();
    fresh_.push_back(std::move(e));
    return ref;
}

World::Entry& World::bodyEntry(Rigidbody& rb) {
    Entry& e = entryFor(EntryKind::Body, &rb, rb.gameObject());
    e.rb = &rb;
    return e;
}

void World::gather(Part::Type type, Component& comp, GameObject& o) {
    switch (type) {
        case Part::Type::Collider: {
            auto& c = static_cast<Collider&>(comp);
            colliderId(c);  // numbered at first sight: contacts are ordered by it
            if (c.isTrigger)
                entryFor(EntryKind::Trigger, &c, o).colliders.emplace_back(&c);
            else if (Rigidbody* rb = c.attachedRigidbody())
                bodyEntry(*rb).colliders.emplace_back(&c);
            else
                entryFor(EntryKind::Static, &c, o).colliders.emplace_back(&c);
            break;
        }
        case Part::Type::Wheel:
            if (Rigidbody* rb = bodyAbove(o))
                bodyEntry(*rb).wheels.emplace_back(static_cast<WheelCollider*>(&comp));
            break;
        case Part::Type::Joint:
            jointsSeen_.emplace_back(static_cast<Joint*>(&comp));
            break;
    }
}

void World::dropUnseenJoints() {
    for (auto& j : joints_) {
        Joint* joint = j->joint.get();
        const bool kept = joint && std::any_of(jointsSeen_.begin(), jointsSeen_.end(),
                                               [joint](auto& r) { return r.get() == joint; });
        if (!kept && j->constraint) {
            dynamics_->removeConstraint(j->constraint.get());
            j->constraint.reset();
        }
    }
    std::erase_if(joints_, [](auto& j) { return !j->constraint && !j->joint; });
}

void World::dropUnseenEntries() {
    // Destroyed, hidden, or no longer what they were.
    auto gone = [this](const Entry& e) { return e.seen != scanStamp_ || e.keyLife.expired(); };
    for (auto& e : entries_)
        if (gone(*e)) removeEntry(*e);
    std::erase_if(entries_, [&](auto& e) {
        if (!gone(*e)) return false;
        auto it = byKey_.find(e->key);
        if (it != byKey_.end() && it->second == e.get()) byKey_.erase(it);
        return true;
    });
}

void World::removeEntry(Entry& e) {
    if (!e.object) return;
    btRigidBody* body = e.body();
    for (auto& j : joints_)
        if (j->constraint && body && (j->a == body || j->b == body)) {
            dynamics_->removeConstraint(j->constraint.get());
            j->constraint.reset();
        }
    dropRig(e);
    if (e.inWorld) {
        if (body)
            dynamics_->removeRigidBody(body);
        else
            dynamics_->removeCollisionObject(e.object.get());
    }
    e.inWorld = false;
    e.object.reset();
    e.shapes = ShapeStore{};
}

// ---------------------------------------------------------------- joints

void World::syncJoints() {
    for (auto& ref : jointsSeen_) {
        Joint* joint = ref.get();
        auto it = std::find_if(joints_.begin(), joints_.end(),
                               [joint](auto& j) { return j->joint.get() == joint; });
        if (it == joints_.end()) {
            joints_.push_back(std::make_unique<JointEntry>());
            joints_.back()->joint = joint;
            it = joints_.end() - 1;
        }
        syncJoint(**it, *joint);
    }
}

void World::syncJoint(JointEntry& j, Joint& joint) {
    Rigidbody* own = bodyAbove(joint.gameObject());
    btRigidBody* a = own ? bodyOf(*own) : nullptr;
    btRigidBody* b = joint.connectedBody ? bodyOf(*joint.connectedBody) : nullptr;
    // An end that is another Bullet body now (made again, or gone) lets go;
    // the joint takes hold again once both ends are in the world.
    if (j.constraint && (j.a != a || j.b != b)) {
        dynamics_->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    const bool wantsB = joint.connectedBody != nullptr;
    if (j.constraint || !a || (wantsB && !b)) return;
    j.constraint = constraintOf(joint, *a, b);
    j.a = a;
    j.b = b;
    dynamics_->addConstraint(j.constraint.get(), !joint.enableCollision);
}

// ------------------------------------------------------------------ sync

void World::syncEntry(Entry& e) {
    if (e.colliders.empty()) {  // a body with wheels but nothing to collide with
        removeEntry(e);
        return;
    }
    const OwnerFrame frame = ownerFrame(e);
    if (const auto& sig = signatureOf(e, frame); !e.object || !nearlyEqual(sig, e.signature))
        rebuild(e, frame, sig);
    if (e.kind != EntryKind::Body) {
        if (frame.matrix != e.matrix) followOwner(e, frame);
        return;
    }
    syncBody(e, frame.pose);
    if (!e.wheels.empty())
        buildRig(e);
    else
        dropRig(e);
}

const std::vector<float>& World::signatureOf(const Entry& e, const OwnerFrame& frame) {
    std::vector<float>& sig = signature_;
    sig.clear();
    const bool body = e.kind == EntryKind::Body;
    for (auto& c : e.colliders) {
        sig.push_back(static_cast<float>(colliderId(*c)));
        shapeSignature(*c, frame.inverse * (body ? c->transform().localToWorld() : frame.matrix),
                       sig);
    }
    return sig;
}

void World::rebuild(Entry& e, const OwnerFrame& frame, const std::vector<float>& sig) {
    e.signature = sig;
    e.built = e.colliders;
    if (e.kind == EntryKind::Body) {
        reshapeBody(e, bodyShape(e, frame), frame.pose);
        return;
    }
    btTransform local;
    ShapeStore store = fixedShape(*e.colliders.front(), frame, local);
    placeFixed(e, std::move(store), toBt(frame.pose) * local, frame.matrix);
}

void World::placeFixed(Entry& e, ShapeStore&& store, const btTransform& at,
                       const glm::mat4& matrix) {
    removeEntry(e);
    const bool volume = e.kind == EntryKind::Trigger;
    std::unique_ptr<btCollisionObject> object =
        volume ? volumeObject(store.root.get()) : sceneryObject(store.root.get());
    object->setWorldTransform(at);
    object->setUserPointer(&e);
    e.shapes = std::move(store);
    e.object = std::move(object);
    if (volume)
        dynamics_->addCollisionObject(e.object.get(), kGroupTrigger, kGroupBody);
    else
        dynamics_->addRigidBody(e.body(), kGroupStatic, kGroupBody | kGroupRay);
    e.inWorld = true;
    e.matrix = matrix;
}

void World::reshapeBody(Entry& e, ShapeStore&& store, const Pose& pose) {
    btCollisionShape* shape = store.root.get();
    if (!e.object) {
        e.object = newBody(e, shape, pose);
        e.pose = pose;
    } else if (e.inWorld) {
        // The shape changes outside Bullet's world (its broadphase entry was
        // made for the old one); syncBody puts the body back.
        dynamics_->removeRigidBody(e.body());
        e.inWorld = false;
    }
    e.body()->setCollisionShape(shape);
    e.shapes = std::move(store);
    sweepBy(*e.body(), *shape);
    e.mass = -1;  // the new shape's inertia: syncBody sets the mass again
}

void World::followOwner(Entry& e, const OwnerFrame& frame) {
    const btTransform local = pieceFrame(*e.built.front(), frame.inverse * frame.matrix, false);
    e.object->setWorldTransform(toBt(frame.pose) * local);
    dynamics_->updateSingleAabb(e.object.get());
    e.matrix = frame.matrix;
}

void World::syncBody(Entry& e, const Pose& pose) {
    TRACTOR_ASSERT(e.rb && e.body(), "a body's entry has its rigid body and its Bullet body");
    const Rigidbody& rb = *e.rb;
    btRigidBody& body = *e.body();
    if (body.getFriction() != rb.friction) body.setFriction(rb.friction);
    if (rb.isKinematic != e.kinematic || rb.mass != e.mass || !e.inWorld) readmit(e, body);
    if (const int constraints = static_cast<int>(rb.constraints); constraints != e.constraints) {
        freezeAxes(body, constraints);
        e.constraints = constraints;
    }
    if (rb.isKinematic) {
        // Code sets a kinematic body's pose: it is there, it did not fly
        // there (no velocity to fling what it touches or holds).
        place(body, pose);
        e.pose = pose;
        return;
    }
    if (moved(pose, e.pose)) {
        place(body, pose);
        dynamics_->synchronizeSingleMotionState(&body);
        e.pose = pose;
    }
    if (rb.velocity != e.velocity) {
        body.setLinearVelocity(toBt(rb.velocity));
        e.velocity = rb.velocity;
    }
    if (rb.angularVelocity != e.angularVelocity) {
        body.setAngularVelocity(toBt(glm::radians(rb.angularVelocity)));
        e.angularVelocity = rb.angularVelocity;
    }
}

void World::readmit(Entry& e, btRigidBody& body) {
    const Rigidbody& rb = *e.rb;
    if (e.inWorld) dynamics_->removeRigidBody(&body);
    if (rb.isKinematic)
        makeKinematic(body);
    else
        makeDynamic(body, rb.mass, e.kinematic);
    body.updateInertiaTensor();
    body.setActivationState(DISABLE_DEACTIVATION);
    dynamics_->addRigidBody(&body, kGroupBody,
                            kGroupBody | kGroupStatic | kGroupTrigger | kGroupRay);
    if (!rb.isKinematic) body.setGravity(dynamics_->getGravity());
    e.inWorld = true;
    e.kinematic = rb.isKinematic;
    e.mass = rb.mass;
    e.constraints = -1;  // the axis freezes are applied again over the new mass
}

// ------------------------------------------------------------ write-back

void World::writeBack(double dt) {
    std::vector<Entry*>& moving = moving_;
    moving.clear();
    for (auto& e : entries_)
        if (e->kind == EntryKind::Body && e->inWorld && !e->kinematic && e->rb)
            moving.push_back(e.get());
    // Parents first; entries are in first-seen order (their `order` grows
    // along the list), so ties keep it. std::stable_sort would take a buffer
    // from the heap each step.
    std::sort(moving.begin(), moving.end(), [](const Entry* a, const Entry* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->order < b->order;
    });
    for (Entry* e : moving) {
        const btRigidBody& body = *e->body();
        Transform& t = e->rb->transform();
        const btTransform& x = body.getWorldTransform();
        t.setPosition(toGlm(x.getOrigin()));
        t.setRotation(toGlm(x.getRotation()));
        e->pose = poseOf(t);
        // How it moved over the step: Bullet's own velocity already holds the
        // push the wheels give for the next step.
        e->velocity = (toGlm(x.getOrigin()) - e->stepStart) / static_cast<float>(dt);
        e->angularVelocity = glm::degrees(toGlm(body.getAngularVelocity()));
        e->rb->velocity = e->velocity;
        e->rb->angularVelocity = e->angularVelocity;
    }
    // A parent written after its child moved the child again; record where
    // everything stands now so that only code counts as a move.
    for (auto& e : entries_)
        if (e->kind == EntryKind::Body && e->inWorld && e->rb) e->pose = poseOf(e->rb->transform());
}

}  // namespace engine::bullet
