#include "missions/level_complete.h"

#include "core/constants.h"
#include "core/counts.h"
#include "core/keys.h"
#include "core/tags.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "missions/game_play.h"

using engine::Prefs;

void LevelComplete::OnTriggerEnter(engine::Collider& other) {
    engine::Log::info("in trigger check");
    if (!other.compareTag(tags::CubeFinish)) return;
    engine::Engine::current().destroy(&other.gameObject());
    start("Complete", &LevelComplete::Complete);
}

engine::Sequence LevelComplete::Complete() {
    engine::Audio::setVolume(0);
    GamePlay::StopCo = true;
    const int level = Prefs::getInt(keys::Level);
    if (level == kLastLevel && NextBtn) NextBtn->setActive(false);
    if (Prefs::getInt(keys::MissionCheck) == Prefs::getInt(keys::Level)) {
        Prefs::setInt(keys::MissionCheck, saturatingAdd(Prefs::getInt(keys::Level), 1));
        engine::Log::info(std::to_string(Prefs::getInt(keys::MissionCheck)) +
                          " is the next mission ");
        co_await engine::wait(3.0);
    }
    if (CompletePanel) CompletePanel->setActive(true);
    co_await engine::wait(1.0);
    engine::Time::setTimeScale(kPausedTimeScale);
}

void LevelComplete::fields(engine::FieldVisitor& v) {
    v("CompletePanel", CompletePanel);
    v("NextBtn", NextBtn);
}
