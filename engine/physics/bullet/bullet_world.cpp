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

btVector3 factors(int constraints, int x, int y, int z) {
    return {constraints & x ? 0.0f : 1.0f, constraints & y ? 0.0f : 1.0f,
            constraints & z ? 0.0f : 1.0f};
}

}  // namespace

btTransform toBt(const Pose& p) {
    return btTransform(toBt(p.rotation), toBt(p.position));
}

Pose poseOf(const Transform& t) {
    return {t.position(), t.rotation()};
}

Collider* World::Entry::colliderAt(int child) const {
    if (kind == Kind::Body && child >= 0 && child < static_cast<int>(built.size()))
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
        return e->kind == Entry::Kind::Static && e->inWorld;
    }));
}
int World::bodyCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) {
        return e->kind == Entry::Kind::Body && e->inWorld;
    }));
}
int World::triggerCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) {
        return e->kind == Entry::Kind::Trigger && e->inWorld;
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
        if (btRigidBody* b = e->body(); b && e->kind == Entry::Kind::Body)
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
    std::vector<std::unique_ptr<Entry>>& fresh = fresh_;
    std::vector<Ref<Joint>>& joints = jointsSeen_;
    fresh.clear();
    joints.clear();
    auto entryFor = [&](Entry::Kind kind, const Object* key, const GameObject& owner) -> Entry& {
        auto it = byKey_.find(key);
        if (it != byKey_.end() && !it->second->keyLife.expired() && it->second->kind == kind) {
            Entry& e = *it->second;
            if (e.seen != scanStamp_) {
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
        fresh.push_back(std::move(e));
        return ref;
    };

    refreshParts();
    for (const Part& part : parts_) {
        Component* comp = part.component.get();
        if (!comp || !comp->enabled()) continue;
        GameObject* o = &comp->gameObject();
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        switch (part.type) {
            case Part::Type::Collider: {
                auto* c = static_cast<Collider*>(comp);
                colliderId(*c);
                if (c->isTrigger) {
                    entryFor(Entry::Kind::Trigger, c, *o).colliders.emplace_back(c);
                } else if (Rigidbody* rb = c->attachedRigidbody()) {
                    Entry& e = entryFor(Entry::Kind::Body, rb, rb->gameObject());
                    e.rb = rb;
                    e.colliders.emplace_back(c);
                } else {
                    entryFor(Entry::Kind::Static, c, *o).colliders.emplace_back(c);
                }
                break;
            }
            case Part::Type::Wheel:
                if (Rigidbody* rb = bodyAbove(*o)) {
                    Entry& e = entryFor(Entry::Kind::Body, rb, rb->gameObject());
                    e.rb = rb;
                    e.wheels.emplace_back(static_cast<WheelCollider*>(comp));
                }
                break;
            case Part::Type::Joint:
                joints.emplace_back(static_cast<Joint*>(comp));
                break;
        }
    }

    // Gone: destroyed, hidden, or no longer what they were.
    for (auto& j : joints_) {
        Joint* joint = j->joint.get();
        const bool kept = joint && std::any_of(joints.begin(), joints.end(),
                                               [joint](auto& r) { return r.get() == joint; });
        if (!kept && j->constraint) {
            dynamics_->removeConstraint(j->constraint.get());
            j->constraint.reset();
        }
    }
    std::erase_if(joints_, [](auto& j) { return !j->constraint && !j->joint; });
    for (auto& e : entries_)
        if (e->seen != scanStamp_ || e->keyLife.expired()) removeEntry(*e);
    std::erase_if(entries_, [this](auto& e) {
        if (e->seen == scanStamp_ && !e->keyLife.expired()) return false;
        auto it = byKey_.find(e->key);
        if (it != byKey_.end() && it->second == e.get()) byKey_.erase(it);
        return true;
    });
    for (auto& e : fresh) {
        e->order = nextId_++;
        entries_.push_back(std::move(e));
    }
    fresh.clear();
    std::erase_if(ids_, [](auto& kv) { return !kv.second.first; });

    for (auto& e : entries_) syncEntry(*e);

    // Joints: (re)made when both ends are in the world.
    for (auto& ref : joints) {
        Joint* joint = ref.get();
        auto it = std::find_if(joints_.begin(), joints_.end(),
                               [joint](auto& j) { return j->joint.get() == joint; });
        if (it == joints_.end()) {
            joints_.push_back(std::make_unique<JointEntry>());
            joints_.back()->joint = joint;
            it = joints_.end() - 1;
        }
        JointEntry& j = **it;
        Rigidbody* own = bodyAbove(joint->gameObject());
        btRigidBody* a = own ? bodyOf(*own) : nullptr;
        btRigidBody* b = joint->connectedBody ? bodyOf(*joint->connectedBody) : nullptr;
        const bool wantsB = joint->connectedBody != nullptr;
        if (j.constraint && (j.a != a || j.b != b)) {
            dynamics_->removeConstraint(j.constraint.get());
            j.constraint.reset();
        }
        if (j.constraint || !a || (wantsB && !b)) continue;
        const glm::vec3 pivot = joint->transform().transformPoint(joint->anchor);
        auto local = [&pivot](const btRigidBody& body) {
            return body.getWorldTransform().inverse() * toBt(pivot);
        };
        if (joint->swingLimit > 0) {
            // A cone about this body's forward axis as it lies now; its twist
            // axis (the frame's x) is that forward axis.
            const btMatrix3x3& basis = a->getWorldTransform().getBasis();
            const btVector3 forward = basis.getColumn(2), up = basis.getColumn(1);
            btMatrix3x3 axes(forward.x(), up.x(), forward.cross(up).x(),  //
                             forward.y(), up.y(), forward.cross(up).y(),  //
                             forward.z(), up.z(), forward.cross(up).z());
            const btTransform world(axes, toBt(pivot));
            const btTransform inA = a->getWorldTransform().inverse() * world;
            std::unique_ptr<btConeTwistConstraint> cone;
            if (b)
                cone = std::make_unique<btConeTwistConstraint>(
                    *a, *b, inA, b->getWorldTransform().inverse() * world);
            else
                cone = std::make_unique<btConeTwistConstraint>(*a, inA);
            const float swing = glm::radians(joint->swingLimit);
            cone->setLimit(swing, swing, glm::radians(std::max(0.0f, joint->twistLimit)));
            j.constraint = std::move(cone);
        } else if (b) {
            j.constraint = std::make_unique<btPoint2PointConstraint>(*a, *b, local(*a), local(*b));
        } else {
            j.constraint = std::make_unique<btPoint2PointConstraint>(*a, local(*a));
        }
        j.a = a;
        j.b = b;
        dynamics_->addConstraint(j.constraint.get(), !joint->enableCollision);
    }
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

// ------------------------------------------------------------------ sync

void World::syncEntry(Entry& e) {
    if (e.colliders.empty()) {  // a body with wheels but nothing to collide with
        removeEntry(e);
        return;
    }
    const GameObject& owner =
        e.kind == Entry::Kind::Body ? e.rb->gameObject() : e.colliders.front()->gameObject();
    const Pose pose = poseOf(owner.transform());
    const glm::mat4 frameInv = glm::inverse(rigid(pose));
    const bool dynamic = e.kind == Entry::Kind::Body;
    // Scenery and volumes are one collider on the owner: its matrix serves
    // every use below (it is the dearest part of a step's mirroring).
    const glm::mat4 ownerMatrix = dynamic ? glm::mat4(1) : owner.transform().localToWorld();

    std::vector<float>& sig = signature_;
    sig.clear();
    for (auto& c : e.colliders) {
        sig.push_back(static_cast<float>(colliderId(*c)));
        shapeSignature(*c, frameInv * (dynamic ? c->transform().localToWorld() : ownerMatrix), sig);
    }
    const bool rebuild = !e.object || !nearlyEqual(sig, e.signature);

    if (rebuild) {
        ShapeStore store;
        btTransform local = btTransform::getIdentity();
        if (dynamic) {
            std::vector<Piece> pieces;
            for (auto& c : e.colliders)
                pieces.push_back(
                    buildPiece(*c, frameInv * c->transform().localToWorld(), true, store));
            const btTransform& first = pieces.front().local;
            if (pieces.size() == 1 && first.getOrigin().length2() < 1e-10f &&
                first.getRotation().getAngle() < 1e-5f) {
                // One collider on the body's origin: its own convex shape, which
                // Bullet can sweep through a step (compounds it cannot).
                auto it = std::find_if(store.parts.begin(), store.parts.end(),
                                       [&](auto& s) { return s.get() == pieces.front().shape; });
                TRACTOR_ASSERT(it != store.parts.end(), "a built piece is in its shape store");
                store.root = std::move(*it);
                store.parts.erase(it);
            } else {
                auto compound = std::make_unique<btCompoundShape>();
                for (const Piece& p : pieces) compound->addChildShape(p.local, p.shape);
                store.root = std::move(compound);
            }
        } else {
            const Collider& c = *e.colliders.front();
            Piece p = buildPiece(c, frameInv * ownerMatrix, false, store);
            local = p.local;
            // The root is a part already; keep the store owning it.
            auto it = std::find_if(store.parts.begin(), store.parts.end(),
                                   [&p](auto& s) { return s.get() == p.shape; });
            TRACTOR_ASSERT(it != store.parts.end(), "a built piece is in its shape store");
            store.root = std::move(*it);
            store.parts.erase(it);
        }
        btCollisionShape* shape = store.root.get();
        e.signature = sig;
        e.built = e.colliders;

        if (e.kind == Entry::Kind::Trigger) {
            removeEntry(e);
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shape);
            obj->setCollisionFlags(obj->getCollisionFlags() |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
            obj->setActivationState(DISABLE_DEACTIVATION);
            obj->setWorldTransform(toBt(pose) * local);
            obj->setUserPointer(&e);
            e.shapes = std::move(store);
            e.object = std::move(obj);
            dynamics_->addCollisionObject(e.object.get(), kGroupTrigger, kGroupBody);
            e.inWorld = true;
            e.matrix = ownerMatrix;
            return;
        }
        if (e.kind == Entry::Kind::Static) {
            removeEntry(e);
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
            info.m_friction = kGroundFriction;
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(toBt(pose) * local);
            body->setUserPointer(&e);
            e.shapes = std::move(store);
            e.object = std::move(body);
            dynamics_->addRigidBody(e.body(), kGroupStatic, kGroupBody | kGroupRay);
            e.inWorld = true;
            e.matrix = ownerMatrix;
            return;
        }
        // A body: keep the Bullet body (vehicles and joints hold it), swap its shape.
        if (!e.object) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape);
            info.m_friction = kBodyFriction;
            info.m_restitution = kBodyRestitution;
            auto body = std::make_unique<btRigidBody>(info);
            body->setUserPointer(&e);
            body->setWorldTransform(toBt(pose));
            body->setInterpolationWorldTransform(toBt(pose));
            body->setActivationState(DISABLE_DEACTIVATION);
            e.object = std::move(body);
            e.pose = pose;
            e.mass = -1;  // forces the mass below
        } else if (e.inWorld) {
            dynamics_->removeRigidBody(e.body());
            e.inWorld = false;
        }
        e.body()->setCollisionShape(shape);
        e.shapes = std::move(store);
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const float smallest = 0.5f * std::min({hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z()});
        e.body()->setCcdMotionThreshold(kSweepAfter * smallest);
        e.body()->setCcdSweptSphereRadius(kSweepRadius * smallest);
        e.mass = -1;
    }

    if (e.kind != Entry::Kind::Body) {
        // Scenery and volumes moved by code follow.
        if (ownerMatrix != e.matrix) {
            const Collider& c = *e.built.front();
            const btTransform local = pieceFrame(c, frameInv * ownerMatrix, false);
            e.object->setWorldTransform(toBt(pose) * local);
            dynamics_->updateSingleAabb(e.object.get());
            e.matrix = ownerMatrix;
        }
        return;
    }

    // A body: mass, kinematic switch, axis freezes, moves and velocities set by code.
    Rigidbody& rb = *e.rb;
    btRigidBody& body = *e.body();
    const bool kinematic = rb.isKinematic;
    const int constraints = static_cast<int>(rb.constraints);
    if (body.getFriction() != rb.friction) body.setFriction(rb.friction);
    if (kinematic != e.kinematic || rb.mass != e.mass || !e.inWorld) {
        if (e.inWorld) dynamics_->removeRigidBody(&body);
        if (kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body.setCollisionFlags(body.getCollisionFlags() &
                                   ~btCollisionObject::CF_KINEMATIC_OBJECT);
            const float mass = std::max(rb.mass, 0.001f);
            btVector3 inertia(0, 0, 0);
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
            body.setMassProps(mass, inertia);
            if (e.kinematic) {  // let go: it starts at rest
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
            }
        }
        body.updateInertiaTensor();
        body.setActivationState(DISABLE_DEACTIVATION);
        dynamics_->addRigidBody(&body, kGroupBody,
                                kGroupBody | kGroupStatic | kGroupTrigger | kGroupRay);
        if (!kinematic) body.setGravity(dynamics_->getGravity());
        e.inWorld = true;
        e.kinematic = kinematic;
        e.mass = rb.mass;
        e.constraints = -1;
    }
    if (constraints != e.constraints) {
        using C = RigidbodyConstraints;
        auto bit = [](C c) { return static_cast<int>(c); };
        body.setLinearFactor(factors(constraints, bit(C::FreezePositionX), bit(C::FreezePositionY),
                                     bit(C::FreezePositionZ)));
        body.setAngularFactor(factors(constraints, bit(C::FreezeRotationX), bit(C::FreezeRotationY),
                                      bit(C::FreezeRotationZ)));
        e.constraints = constraints;
    }
    if (kinematic) {
        // Code sets a kinematic body's pose: it is there, it did not fly
        // there (no velocity to fling what it touches or holds).
        body.setWorldTransform(toBt(pose));
        body.setInterpolationWorldTransform(toBt(pose));
        e.pose = pose;
    } else if (moved(pose, e.pose)) {
        body.setWorldTransform(toBt(pose));
        body.setInterpolationWorldTransform(toBt(pose));
        dynamics_->synchronizeSingleMotionState(&body);
        e.pose = pose;
    }
    if (!kinematic) {
        if (rb.velocity != e.velocity) {
            body.setLinearVelocity(toBt(rb.velocity));
            e.velocity = rb.velocity;
        }
        if (rb.angularVelocity != e.angularVelocity) {
            body.setAngularVelocity(toBt(glm::radians(rb.angularVelocity)));
            e.angularVelocity = rb.angularVelocity;
        }
    }

    if (!e.wheels.empty())
        buildRig(e);
    else
        dropRig(e);
}

// ------------------------------------------------------------ write-back

void World::writeBack(double dt) {
    std::vector<Entry*>& moving = moving_;
    moving.clear();
    for (auto& e : entries_)
        if (e->kind == Entry::Kind::Body && e->inWorld && !e->kinematic && e->rb)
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
        if (e->kind == Entry::Kind::Body && e->inWorld && e->rb)
            e->pose = poseOf(e->rb->transform());
}

}  // namespace engine::bullet
