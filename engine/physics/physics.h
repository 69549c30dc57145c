#pragma once
// The physics step and its contact dispatch, as an engine System. Each fixed
// step (after every FixedUpdate) it moves the bodies, asks each contact source
// what touched during the step, and delivers those contacts:
//
// - trigger entry, trigger stay (every step while inside; Time::deltaTime()
//   is the step time then) and trigger exit to both sides as
//   OnTriggerEnter / OnTriggerStay / OnTriggerExit(the other collider);
// - collision entry to both sides as OnCollisionEnter(what was hit).
//
// A side is its collider's object and, when the collider belongs to a body on
// a parent object, that object too. A contact whose collider is gone, hidden,
// disabled or waiting to be destroyed when its turn comes is dropped; once it
// has begun, both sides hear of it (a receiver hidden or disabled meanwhile
// excepted). Tags are the objects' own and are compared exactly by the
// receivers.
//
// The contact source is the seam to the physics world: the vehicle physics
// installs one that reports its world's contacts; the scenario runner and
// tests make contacts through ScriptedContacts.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/physics/collider.h"

namespace engine {

enum class ContactKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

/// One contact of a step between two colliders.
struct Contact {
    ContactKind kind = ContactKind::TriggerEnter;
    Ref<Collider> a, b;
    glm::vec3 point{0};             ///< world contact point (collisions)
    glm::vec3 normal{0};            ///< world normal pointing from b to a (collisions)
    glm::vec3 relativeVelocity{0};  ///< a's velocity relative to b (collisions)
};

/// Reports what touched during a physics step.
class ContactSource {
  public:
    virtual ~ContactSource() = default;
    /// Called once per physics step of `dt` seconds, after the bodies moved:
    /// appends the contacts of that step, in the order they are to be delivered.
    virtual void collect(double dt, std::vector<Contact>& out) = 0;
};

/// Contacts made by hand: the scenario runner and tests say what touches what.
class ScriptedContacts : public ContactSource {
  public:
    /// `a` starts touching `b`: at the next step both get a trigger entry
    /// when either is a trigger volume, else a collision entry.
    void touch(Collider& a, Collider& b);
    /// Queues one contact for the next step.
    void queue(Contact contact);
    /// From the next step on, `a` is inside the volume `b`: a trigger stay
    /// every step until release(handle) or until either collider is gone.
    int hold(Collider& a, Collider& b);
    /// Ends a hold; an unknown handle is ignored.
    void release(int handle);
    /// Queued contacts not yet delivered.
    std::size_t pending() const { return queued_.size(); }
    /// Holds still in force.
    std::size_t holding() const { return holds_.size(); }

    void collect(double dt, std::vector<Contact>& out) override;

  private:
    struct Hold {
        int handle;
        Ref<Collider> a, b;
    };
    std::vector<Contact> queued_;
    std::vector<Hold> holds_;
    int nextHandle_ = 1;
};

class Physics : public System {
  public:
    /// The running engine's physics, made and added to it on first use.
    static Physics& current();

    /// Adds a source of contacts after the ones already there. Not owned.
    void addSource(ContactSource& source);
    void removeSource(ContactSource& source);
    /// The built-in source for contacts made by hand; always asked first.
    ScriptedContacts& scripted() { return scripted_; }

    /// Whether the step moves non-kinematic bodies by their velocities (on
    /// by default; a physics world that moves the bodies itself turns it off).
    void setMovesBodies(bool on) { movesBodies_ = on; }
    bool movesBodies() const { return movesBodies_; }

    /// Physics steps run so far.
    std::int64_t steps() const { return steps_; }

    /// Delivers one contact to both sides now, by the rules above.
    static void dispatch(const Contact& contact);

    void fixedStep(double dt) override;

  private:
    ScriptedContacts scripted_;
    std::vector<ContactSource*> sources_;
    // A step's lists, kept so that a step allocates nothing once they have grown.
    std::vector<Contact> contacts_;
    std::vector<ContactSource*> sourcesScratch_;
    bool movesBodies_ = true;
    std::int64_t steps_ = 0;
};

}  // namespace engine
