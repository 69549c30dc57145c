/*
 * Turns contact with a finish volume into a win: the sequence mutes the sound, stops GamePlay's
 * countdown through its flag and leaves the panel to level_end::showWon.
 */
#include "missions/level_complete.h"

#include "core/tags.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/services/log.h"
#include "missions/game_play.h"
#include "missions/level_end.h"

void LevelComplete::OnTriggerEnter(engine::Collider& other) {
    engine::Log::info("in trigger check");
    if (!other.compareTag(tags::CubeFinish)) return;
    // Removing the volume keeps it from starting the sequence again.
    engine::Engine::current().destroy(&other.gameObject());
    start("Complete", &LevelComplete::Complete);
}

engine::Sequence LevelComplete::Complete() {
    engine::Audio::setVolume(0);
    GamePlay::StopCo = true;
    co_await level_end::showWon(NextBtn, CompletePanel);
}

void LevelComplete::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, CompletePanel, NextBtn);
}
