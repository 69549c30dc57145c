#include "missions/parking_hitch.h"

#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/services/log.h"
#include "missions/game_play.h"

namespace {
engine::Animator* animationOf(engine::GameObject* o) {
    return o ? o->getComponent<engine::Animator>() : nullptr;
}
}  // namespace

GamePlay* ParkingHitch::controller() const {
    for (engine::GameObject* o = gameObject().parent(); o; o = o->parent())
        if (auto* gp = o->getComponent<GamePlay>()) return gp;
    return nullptr;
}

// The parking sequence switches the hitch's animation on; that is the cue.
void ParkingHitch::Update() {
    engine::Animator* anim = animationOf(&gameObject());
    if (playing_ || !anim || !anim->enabled()) return;
    playing_ = true;
    start("Hitch", &ParkingHitch::Hitch);
}

engine::Sequence ParkingHitch::Hitch() {
    co_await engine::wait(HitchSeconds);
    GamePlay* gp = controller();
    if (!gp) {
        engine::Log::error("ParkingHitch: " + gameObject().name + " is not on a GamePlay vehicle");
        co_return;
    }
    if (GamePlay::StopCo) co_return;  // the level ended while the hitch played
    if (gp->i >= gp->TotalCheckPoints) {
        gp->OnLevelComplete();
        co_return;
    }
    // More of the route to drive: let the vehicle go and rearm the hitch.
    if (auto* body = gp->gameObject().getComponent<engine::Rigidbody>()) {
        body->isKinematic = false;
        body->constraints = engine::RigidbodyConstraints::None;
    }
    if (gp->CameraView) gp->CameraView->setActive(false);
    if (auto* a = animationOf(gp->join1)) a->setEnabled(false);
    if (auto* a = animationOf(&gameObject())) a->setEnabled(false);
    playing_ = false;
}

void ParkingHitch::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, HitchSeconds);
}
