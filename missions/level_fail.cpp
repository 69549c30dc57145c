/*
 * Watches for cargo hitting this object and passes the first hit to the cargo controller, using
 * the static flag that GamePlay1 arms at level start.
 */
#include "missions/level_fail.h"

#include "core/tags.h"
#include "engine/physics/collider.h"
#include "engine/services/log.h"
#include "missions/game_play1.h"

void LevelFail::OnCollisionEnter(engine::Collision& collision) {
    const engine::Collider& other = *collision.collider;
    if (!other.compareTag(tags::droping) && !other.compareTag(tags::Cargo)) return;
    cargoDropped(gameObject());
}

void LevelFail::cargoDropped(const engine::GameObject& where) {
    if (!GamePlay1::CargoFail) return;
    // Cleared before the call, so further pieces landing are ignored.
    GamePlay1::CargoFail = false;
    if (GamePlay1* controller = GamePlay1::ins.get())
        controller->OnCargoDropped();
    else
        engine::Log::error("LevelFail: cargo dropped on " + where.name +
                           " but no cargo controller runs this level");
}
