// Runner commands that make physical contacts and set the network:
// spawn, trigger, stay, collide, contact and online. Contacts go through the
// physics step's scripted contact source, so they reach the game at a
// physics step, as the physics world's own contacts do.
#include <cmath>

#include "app/runner.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/services/reachability.h"
#include "missions/mission_controller.h"
#include "platform/vehicle/vehicle_package.h"

namespace runner {
namespace {

using engine::Collider;
using engine::ContactKind;
using engine::GameObject;

// At the paused time scale a physics step comes every 200 s of real time;
// ten minutes covers that and stops a script that can never get one.
constexpr long kMaxFramesForAStep = 60L * 60L * 10L;

/// The object of the live GamePlay or GamePlay1, else the vehicle package's
/// active player vehicle.
GameObject& playerVehicle(Runner& r) {
    if (auto* c = r.engine().findLive<MissionController>()) return c->gameObject();
    if (auto* v = platform::vehicle::vehiclePackage().activePlayerVehicle()) return v->gameObject();
    throw ScriptError("no player vehicle: no live GamePlay or GamePlay1 and no active vehicle");
}

/// The object's own collider (a solid one first), else one of its children's.
Collider& colliderOf(GameObject& o) {
    Collider* found = nullptr;
    for (auto& c : o.components())
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->enabled())
            if (!found || (found->isTrigger && !col->isTrigger)) found = col;
    if (!found) found = o.getComponentInChildren<Collider>();
    if (!found) throw ScriptError(o.name + " has no collider");
    return *found;
}

enum class Want { Trigger, Solid, Any };

Collider& firstTagged(Runner& r, const std::string& tag, Want want) {
    for (auto* o : r.engine().objects()) {
        if (o->destroyed() || !o->activeInHierarchy() || o->tag != tag) continue;
        for (auto& c : o->components()) {
            auto* col = dynamic_cast<Collider*>(c.get());
            if (!col || !col->enabled()) continue;
            if (want == Want::Any || col->isTrigger == (want == Want::Trigger)) return *col;
        }
    }
    const char* what = want == Want::Trigger ? "trigger volume"
                       : want == Want::Solid ? "solid object"
                                             : "object with a collider";
    throw ScriptError(std::string("no active ") + what + " tagged " + tag);
}

void deliver(Runner& r, Collider& a, Collider& b, ContactKind kind) {
    auto& physics = engine::Physics::current();
    engine::Contact c;
    c.kind = kind;
    c.a = &a;
    c.b = &b;
    physics.scripted().queue(std::move(c));
    for (long n = 0; physics.scripted().pending() > 0; ++n) {
        if (n >= kMaxFramesForAStep)
            throw ScriptError("no physics step came to deliver the contact");
        r.frames(1);
    }
}

const Command spawn("spawn", [](Runner& r, const std::vector<Word>& a) {
    if (a.size() < 2) throw ScriptError("usage: spawn NAME TAG [trigger]");
    if (!r.engine().scene()) throw ScriptError("spawn: no scene is loaded");
    bool trigger = false;
    if (a.size() > 2) {
        if (a[2].text != "trigger") throw ScriptError("spawn: the third word is `trigger`");
        trigger = true;
    }
    GameObject* o = r.engine().create(a[0].text);
    o->tag = a[1].text;
    o->addComponent<Collider>()->isTrigger = trigger;
});

/// `trigger TAG` and `collide TAG`: the player vehicle meets the first active
/// thing tagged TAG that `want` allows.
Handler vehicleMeets(const char* usage, Want want, ContactKind kind) {
    return [usage, want, kind](Runner& r, const std::vector<Word>& a) {
        if (a.empty()) throw ScriptError(std::string("usage: ") + usage);
        Collider& vehicle = colliderOf(playerVehicle(r));
        deliver(r, vehicle, firstTagged(r, a[0].text, want), kind);
    };
}

const Command trigger("trigger",
                      vehicleMeets("trigger TAG", Want::Trigger, ContactKind::TriggerEnter));

const Command stay("stay", [](Runner& r, const std::vector<Word>& a) {
    if (a.size() < 2) throw ScriptError("usage: stay TAG S");
    Collider& vehicle = colliderOf(playerVehicle(r));
    Collider& volume = firstTagged(r, a[0].text, Want::Trigger);
    auto& scripted = engine::Physics::current().scripted();
    const int hold = scripted.hold(vehicle, volume);
    r.frames(Runner::framesFor(a[1], "stay"));
    scripted.release(hold);
});

const Command collide("collide",
                      vehicleMeets("collide TAG", Want::Solid, ContactKind::CollisionEnter));

const Command contact("contact", [](Runner& r, const std::vector<Word>& a) {
    if (a.size() < 3) throw ScriptError("usage: contact TARGET trigger|collision TAG");
    const ContactKind kind = byName<ContactKind>(
        a[1], {{"trigger", ContactKind::TriggerEnter}, {"collision", ContactKind::CollisionEnter}},
        "contact: trigger or collision");
    Collider& self = colliderOf(r.object(a[0].text));
    deliver(r, self, firstTagged(r, a[2].text, Want::Any), kind);
});

const Command online("online", [](Runner&, const std::vector<Word>& a) {
    if (a.empty()) throw ScriptError("usage: online yes|no");
    engine::Reachability::setOnline(Runner::boolean(a[0]));
});

}  // namespace
}  // namespace runner
