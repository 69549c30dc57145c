/*
 * Counts the player's colliders in the volume and recolours the target after each change: with two
 * inside, one leaving makes the count 1 and the target stays lit.
 */
#include "scenes/bay_light.h"

#include "core/tags.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"

namespace {

bool isPlayer(engine::Collider& c) {
    return c.compareTag(tags::Player);
}

}  // namespace

void BayLight::OnTriggerEnter(engine::Collider& other) {
    if (!isPlayer(other)) return;
    ++inside_;
    show();
}

void BayLight::OnTriggerExit(engine::Collider& other) {
    // An exit at zero is ignored, so the count cannot go negative and swallow a later entry.
    if (!isPlayer(other) || inside_ == 0) return;
    --inside_;
    show();
}

void BayLight::show() {
    if (!Target) return;
    auto* r = Target->getComponent<engine::Renderer>();
    if (r && r->material()) r->material()->color = lit() ? Lit : Dim;
}
