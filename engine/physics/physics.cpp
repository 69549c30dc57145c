#include "engine/physics/physics.h"

#include <algorithm>
#include <memory>

#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

bool usable(const Collider* c) {
    return c && c->isActiveAndEnabled();
}

/// The components a side's contacts go to: the collider's object, then the
/// object of its body when that is a parent.
void receivers(const Collider& c, std::vector<Ref<Component>>& out) {
    auto add = [&out](GameObject& o) {
        for (auto& comp : o.components()) out.emplace_back(comp.get());
    };
    add(c.gameObject());
    if (Rigidbody* body = c.attachedRigidbody(); body && &body->gameObject() != &c.gameObject())
        add(body->gameObject());
}

/// Receiver lists kept for reuse, one per depth of delivery (a handler may
/// deliver a contact of its own), so that delivering allocates nothing once
/// they have grown.
class ReceiverLists {
  public:
    std::vector<Ref<Component>>& take() {
        if (depth_ == lists_.size())
            lists_.push_back(std::make_unique<std::vector<Ref<Component>>>());
        return *lists_[depth_++];
    }
    void give(std::vector<Ref<Component>>& list) {
        list.clear();
        --depth_;
    }

  private:
    std::vector<std::unique_ptr<std::vector<Ref<Component>>>> lists_;
    std::size_t depth_ = 0;
};

ReceiverLists& receiverLists() {
    static ReceiverLists lists;
    return lists;
}

// Once a contact has begun, a side destroyed by the other side's handler still
// hears of it (destroying waits for the end of the frame); a receiver hidden
// or disabled meanwhile does not.
template <class Fn>
void deliver(const Collider& side, Fn fn) {
    std::vector<Ref<Component>>& list = receiverLists().take();
    struct Give {  // back to the pool however the handlers leave
        std::vector<Ref<Component>>& list;
        ~Give() { receiverLists().give(list); }
    } give{list};
    receivers(side, list);
    for (auto& ref : list)
        if (Component* comp = ref.get();
            comp && comp->enabled() && comp->gameObject().activeInHierarchy())
            fn(*comp);
}

}  // namespace

// ------------------------------------------------------------ ScriptedContacts

void ScriptedContacts::touch(Collider& a, Collider& b) {
    Contact c;
    c.kind = (a.isTrigger || b.isTrigger) ? ContactKind::TriggerEnter : ContactKind::CollisionEnter;
    c.a = &a;
    c.b = &b;
    queue(std::move(c));
}

void ScriptedContacts::queue(Contact contact) {
    queued_.push_back(std::move(contact));
}

int ScriptedContacts::hold(Collider& a, Collider& b) {
    holds_.push_back(Hold{nextHandle_, &a, &b});
    return nextHandle_++;
}

void ScriptedContacts::release(int handle) {
    std::erase_if(holds_, [handle](const Hold& h) { return h.handle == handle; });
}

void ScriptedContacts::collect(double /*dt*/, std::vector<Contact>& out) {
    for (auto& c : queued_) out.push_back(std::move(c));
    queued_.clear();
    std::erase_if(holds_, [](const Hold& h) {
        return !h.a || !h.b || h.a->gameObject().destroyed() || h.b->gameObject().destroyed();
    });
    for (auto& h : holds_) {
        Contact c;
        c.kind = ContactKind::TriggerStay;
        c.a = h.a;
        c.b = h.b;
        out.push_back(std::move(c));
    }
}

// --------------------------------------------------------------------- Physics

Physics& Physics::current() {
    return Engine::current().system<Physics>();
}

void Physics::addSource(ContactSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
        sources_.push_back(&source);
}

void Physics::removeSource(ContactSource& source) {
    std::erase(sources_, &source);
}

void Physics::fixedStep(double dt) {
    ++steps_;
    if (movesBodies_)
        for (auto* body : Engine::current().all<Rigidbody>())
            if (body->isActiveAndEnabled()) body->integrate(dt);

    // The lists are taken out of the members while in use, so that a step
    // run from a handler cannot disturb them.
    std::vector<Contact> contacts = std::move(contacts_);
    std::vector<ContactSource*> sources = std::move(sourcesScratch_);
    contacts.clear();
    scripted_.collect(dt, contacts);
    sources.assign(sources_.begin(), sources_.end());  // a source may leave while collecting
    for (auto* s : sources) s->collect(dt, contacts);
    for (auto& c : contacts) dispatch(c);
    contacts.clear();
    contacts_ = std::move(contacts);
    sourcesScratch_ = std::move(sources);
}

void Physics::dispatch(const Contact& contact) {
    Collider* a = contact.a.get();
    Collider* b = contact.b.get();
    if (!usable(a) || !usable(b)) return;
    switch (contact.kind) {
        case ContactKind::TriggerEnter:
            deliver(*a, [b](Component& c) { c.OnTriggerEnter(*b); });
            deliver(*b, [a](Component& c) { c.OnTriggerEnter(*a); });
            break;
        case ContactKind::TriggerStay:
            deliver(*a, [b](Component& c) { c.OnTriggerStay(*b); });
            deliver(*b, [a](Component& c) { c.OnTriggerStay(*a); });
            break;
        case ContactKind::TriggerExit:
            deliver(*a, [b](Component& c) { c.OnTriggerExit(*b); });
            deliver(*b, [a](Component& c) { c.OnTriggerExit(*a); });
            break;
        case ContactKind::CollisionEnter: {
            Collision toA{b, b->attachedRigidbody(), contact.point, contact.normal,
                          contact.relativeVelocity};
            Collision toB{a, a->attachedRigidbody(), contact.point, -contact.normal,
                          -contact.relativeVelocity};
            deliver(*a, [&toA](Component& c) { c.OnCollisionEnter(toA); });
            deliver(*b, [&toB](Component& c) { c.OnCollisionEnter(toB); });
            break;
        }
    }
}

}  // namespace engine
