/*
 * Drives a passenger's walking animation through one float parameter and takes the passenger out
 * of the scene on contact with the player.
 */
#include "missions/passanger.h"

#include "core/tags.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/services/log.h"

void Passanger::WalkAnim() {
    SetAnim(1.5f);
}

void Passanger::SetAnim(float a) {
    if (auto* anim = gameObject().getComponent<engine::Animator>())
        anim->setFloat("pess", a);
    else
        engine::Log::error("Passanger: " + gameObject().name + " has no animation");
}

void Passanger::OnCollisionEnter(engine::Collision& collision) {
    if (!collision.collider->compareTag(tags::Player)) return;
    engine::Log::info("player");
    // Deactivated rather than destroyed, so the object still exists; contacts with anything not
    // tagged Player are ignored before this.
    gameObject().setActive(false);
}

void Passanger::operations(engine::OperationVisitor& v) {
    TRACTOR_OPERATIONS(v, Passanger, WalkAnim, SetAnim);
}
