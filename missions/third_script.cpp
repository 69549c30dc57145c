/*
 * Looks up its target once by name, then turns the arrow towards it each frame while flag is set.
 * The first matching trigger clears flag, so the aiming stops for good, and then switches the
 * scene objects over. Objects left unassigned are skipped.
 */
#include "missions/third_script.h"

#include "core/tags.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/log.h"

void ThirdScript::Start() {
    target = engine::find("Cylinder");
    // Only the aiming needs the target; the trigger below switches the controls without it too.
    if (!target) engine::Log::error("ThirdScript: no object named Cylinder to guide to");
}

void ThirdScript::Update() {
    if (flag && arrow && target) arrow->transform().lookAt(target->transform().position());
}

void ThirdScript::OnTriggerEnter(engine::Collider& other) {
    engine::Log::info("in trigger check");
    if (!other.compareTag(tags::ThirdCheck)) return;
    engine::Engine::current().destroy(&other.gameObject());
    flag = false;
    auto show = [](engine::GameObject* o, bool on) {
        if (o) o->setActive(on);
    };
    // The arrow goes too, since with flag cleared it would stay frozen in its last direction.
    show(arrow, false);
    show(Buton1, true);
    show(Buton2, true);
    show(ButonHand, true);
    show(CameraOn, true);
    show(JoyStick, false);
    // Held still but not kinematic: the on-site work may still push it.
    if (auto* body = gameObject().getComponent<engine::Rigidbody>())
        body->constraints = engine::RigidbodyConstraints::FreezeAll;
    else
        engine::Log::error("ThirdScript: " + gameObject().name + " has no rigid body to hold");
}

void ThirdScript::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, Buton1, Buton2, arrow, CameraOn, JoyStick, ButonHand, target, flag);
}
