/*
 * Holds the steps that end a level: unlocking the next mission, showing the won panel and freezing
 * time.
 */
#include "missions/level_end.h"

#include "core/constants.h"
#include "core/counts.h"
#include "core/keys.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"

using engine::Prefs;

namespace level_end {

bool openNextMission(int level) {
    // With 5 stored, replaying level 3 changes nothing and returns false, while winning level 5
    // stores 6.
    if (Prefs::getInt(keys::MissionCheck) != level) return false;
    Prefs::setInt(keys::MissionCheck, saturatingAdd(level, 1));
    return true;
}

engine::Sequence showWon(engine::GameObject* nextBtn, engine::GameObject* panel) {
    const int level = Prefs::getInt(keys::Level);
    if (level == kLastLevel && nextBtn) nextBtn->setActive(false);
    if (openNextMission(level)) {
        engine::Log::info(std::to_string(saturatingAdd(level, 1)) + " is the next mission ");
        co_await engine::wait(3.0);
    }
    if (panel) panel->setActive(true);
    co_await engine::wait(1.0);
    // Comes last because the waits above run on game time and would not finish once it stands.
    freezeTime();
}

void freezeTime() {
    engine::Time::setTimeScale(kPausedTimeScale);
}

}  // namespace level_end
