// Contacts of a step: Bullet's contact manifolds (and the wheels' rays)
// turned into the engine's trigger entry / stay / exit and collision entry,
// by comparing what touches now with what touched after the last step.
// Contacts are delivered in the order the colliders were first seen, so the
// same scene gives the same order every run.
#include <algorithm>

#include "engine/physics/bullet/bullet_internal.h"

namespace engine::bullet {
namespace {

// Solid contacts count from this separation (metres) down; a trigger volume
// counts only what overlaps it.
constexpr float kTouching = 0.01f;

bool staticOrKinematic(const World::Entry& e) {
    return e.kind != World::EntryKind::Body || e.kinematic;
}

glm::vec3 velocityAt(const World::Entry& e, const btVector3& p) {
    const btRigidBody* body = e.body();
    if (!body || e.kind != World::EntryKind::Body) return glm::vec3(0);
    return toGlm(body->getVelocityInLocalPoint(p - body->getCenterOfMassPosition()));
}

}  // namespace

void World::noteTouch(Entry& ea, int childA, Entry& eb, int childB, bool trigger,
                      const btManifoldPoint* pt) {
    Collider* a = ea.colliderAt(childA);
    Collider* b = eb.colliderAt(childB);
    if (!a || !b) return;
    // A trigger volume is always the second side; solids go by first sight.
    bool swap = trigger ? ea.kind == EntryKind::Trigger : colliderId(*a) > colliderId(*b);
    if (swap) {
        std::swap(a, b);
        std::swap(childA, childB);
    }
    const std::pair<int, int> key{colliderId(*a), colliderId(*b)};
    // The first sight of a pair in a step is the one that counts.
    auto at =
        std::lower_bound(now_.begin(), now_.end(), key,
                         [](const Touch& t, const std::pair<int, int>& k) { return t.key < k; });
    if (at != now_.end() && at->key == key) return;
    Touch f{key, a, b, trigger};
    if (pt) {
        // Bullet's normal points from the manifold's second body to its first.
        f.point = toGlm(pt->getPositionWorldOnB());
        const glm::vec3 n = toGlm(pt->m_normalWorldOnB);
        f.normal = swap ? -n : n;
        const glm::vec3 rel =
            velocityAt(ea, pt->getPositionWorldOnA()) - velocityAt(eb, pt->getPositionWorldOnB());
        f.relative = swap ? -rel : rel;
    }
    now_.insert(at, std::move(f));
}

void World::collectContacts(std::vector<Contact>& out) {
    now_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(m);
        auto* e0 = static_cast<Entry*>(man->getBody0()->getUserPointer());
        auto* e1 = static_cast<Entry*>(man->getBody1()->getUserPointer());
        if (!e0 || !e1 || !e0->inWorld || !e1->inWorld) continue;
        const bool t0 = e0->kind == EntryKind::Trigger, t1 = e1->kind == EntryKind::Trigger;
        if (t0 && t1) continue;
        const bool trigger = t0 || t1;
        if (!trigger && staticOrKinematic(*e0) && staticOrKinematic(*e1)) continue;
        for (int k = 0; k < man->getNumContacts(); ++k) {
            const btManifoldPoint& pt = man->getContactPoint(k);
            if (pt.getDistance() > (trigger ? 0.0f : kTouching)) continue;
            noteTouch(*e0, pt.m_index0, *e1, pt.m_index1, trigger, &pt);
        }
    }

    // What each wheel stands on touches the vehicle's first collider.
    for (auto& e : entries_) {
        if (!e->rig || e->built.empty()) continue;
        const Rig& rig = *e->rig;
        const auto& hits = rig.raycaster->hits;
        if (hits.size() != static_cast<std::size_t>(rig.vehicle->getNumWheels())) continue;
        for (std::size_t k = 0; k < hits.size(); ++k) {
            if (!rig.vehicle->getWheelInfo(static_cast<int>(k)).m_raycastInfo.m_isInContact)
                continue;
            const btCollisionObject* hit = hits[k].object;
            auto* ground = hit ? static_cast<Entry*>(hit->getUserPointer()) : nullptr;
            if (!ground || ground == e.get() || !ground->inWorld) continue;
            if (e->kinematic && staticOrKinematic(*ground)) continue;
            noteTouch(*e, 0, *ground, hits[k].child, false, nullptr);
        }
    }

    auto usable = [](const Ref<Collider>& c) { return c && c->isActiveAndEnabled(); };
    auto touching = [](const std::vector<Touch>& list, const std::pair<int, int>& key) {
        auto at = std::lower_bound(
            list.begin(), list.end(), key,
            [](const Touch& t, const std::pair<int, int>& k) { return t.key < k; });
        return at != list.end() && at->key == key;
    };
    for (const Touch& t : touching_) {
        if (touching(now_, t.key) || !t.trigger || !usable(t.a) || !usable(t.b)) continue;
        Contact c;
        c.kind = ContactKind::TriggerExit;
        c.a = t.a;
        c.b = t.b;
        out.push_back(std::move(c));
    }
    for (const Touch& f : now_) {
        const bool was = touching(touching_, f.key);
        if (was && !f.trigger) continue;
        Contact c;
        c.kind = f.trigger ? (was ? ContactKind::TriggerStay : ContactKind::TriggerEnter)
                           : ContactKind::CollisionEnter;
        c.a = f.a;
        c.b = f.b;
        c.point = f.point;
        c.normal = f.normal;
        c.relativeVelocity = f.relative;
        out.push_back(std::move(c));
    }
    // Both lists keep their room for the next step.
    touching_.swap(now_);
    now_.clear();
}

}  // namespace engine::bullet
