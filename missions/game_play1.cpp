/*
 * Runs a cargo level from its start to its end panel. Start sets up the stored level and starts
 * the countdown; after that, trigger volumes, an expired countdown or a dropped piece of cargo
 * lead to one of two sequences, Complete or Failed. The `fail` flag is true while the level is
 * undecided, and both lose and the winning volume clear it before they start a sequence. Both
 * sequences mute the sound, stop the vehicle and show a panel through showPanelWithAds. They
 * freeze time last, because their waits run on game time.
 */
#include "missions/game_play1.h"

#include "ads/ads_script.h"
#include "core/constants.h"
#include "core/counts.h"
#include "core/keys.h"
#include "core/tags.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider.h"
#include "engine/portable/uniform_int.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/reachability.h"
#include "missions/game_play.h"
#include "missions/level_end.h"
#include "platform/analytics/analytics.h"

using engine::GameObject;
using engine::Log;
using engine::Prefs;

engine::Ref<GamePlay1> GamePlay1::ins;
bool GamePlay1::StopCo = false;
bool GamePlay1::CargoFail = false;

void GamePlay1::Awake() {
    ins = this;
}

void GamePlay1::Start() {
    // Statics outlive a scene load, so a drop in the last level would otherwise leave this false
    // and no drop could fail the new level.
    CargoFail = true;
    // Undoes the frozen time and the muted sound that the end of a level leaves behind.
    engine::Time::setTimeScale(1);
    engine::Audio::setVolume(Prefs::getFloat(keys::Sound));
    StopCo = false;
    ArrowOn = true;
    if (isTest) Prefs::setInt(keys::Level, LevelNumber);

    LevelCheck = storedLevel();
    const int L = LevelCheck;
    // Must come before the chosen root is shown, since it hides Level[L] too.
    hideLevelsUpTo(L);
    const bool inScene = levelInScene(L);
    if (inScene) {
        placeVehicle(*PlayerStartingPoint[L]);
        Level[L]->setActive(true);
        LevelTime = SetLevelTime[L];
    } else {
        // Nothing to drive: the countdown ends the level at once and the
        // failure panel's buttons lead on.
        LevelTime = 0;
    }
    // Needs LevelTime set first: at 0 TimerCo skips its loop and goes straight to OnGameOver.
    start("TimerCo", &GamePlay1::TimerCo);
    // Both searches find shown objects only, so the level root has to be active by now.
    if (inScene) {
        findFirstTarget();
        GetAllCheckpoints();
    }
    writeCheckText();
    loadCargo();
    if (Prefs::getInt(keys::Weather) == 1 && Rain) Rain->setActive(true);
    if (engine::Reachability::online()) platform::analytics().logEvent(platform::kEventLevelStart);
}

void GamePlay1::loadCargo() {
    const int k = engine::uniformInt(engine::Engine::current().random(), 0, kCargoChoices - 1);
    if (k < static_cast<int>(Cargo.size()) && Cargo[k])
        Cargo[k]->setActive(true);
    else
        Log::error("GamePlay1: no cargo piece " + std::to_string(k) + " on " + gameObject().name);
}

void GamePlay1::Update() {
    if (ArrowOn) turnArrow();
    // Failed only sets the flag; the countdown itself is stopped here.
    if (StopCo) stop("TimerCo");
}

void GamePlay1::OnTriggerEnter(engine::Collider& other) {
    GameObject& o = other.gameObject();
    if (other.compareTag(tags::CheckPoints)) collectCheckPoint(o);
    if (other.compareTag(tags::Failed)) lose(FailedVolumeReason);
    // Clearing `fail` first means that a later "Failed" volume, cargo drop or expired countdown
    // can no longer lose a won level.
    if (other.compareTag(tags::comleting) && fail) {
        fail = false;
        if (Arrow) Arrow->setActive(false);
        ArrowOn = false;
        countCheckPoint();
        start("Complete", &GamePlay1::Complete);
        engine::Engine::current().destroy(&o);
    }
}

void GamePlay1::OnGameOver() {
    lose(TimeUpReason);
}

void GamePlay1::OnCargoDropped() {
    lose(CargoLostReason);
}

// The first loss wins: later calls return before they can change the reason or start a second
// Failed.
void GamePlay1::lose(const std::string& reason) {
    if (!fail) return;
    fail = false;
    tellReason(reason);
    start("Failed", &GamePlay1::Failed);
}

void GamePlay1::OnLevelComplete() {
    stop("TimerCo");
    start("Complete", &GamePlay1::Complete);
}

void GamePlay1::OnGameComplete() {
    OnLevelComplete();
}

engine::Sequence GamePlay1::Complete() {
    engine::Audio::setVolume(0);
    freezeVehicle();
    if (Arrow) Arrow->setActive(false);
    GamePlay::StopCo = true;
    stop("TimerCo");
    {
        const int L = storedLevel();
        // Level 0 pays 100, level 4 pays 500. The 64-bit factor keeps the product from
        // overflowing, and the coins are stored before the first wait.
        const std::int64_t pay = 100 * (std::int64_t{L} + 1);
        Prefs::setInt(keys::TotalCoins, saturatingAdd(Prefs::getInt(keys::TotalCoins), pay));
    }
    co_await engine::wait(1.5);

    {
        const int L = storedLevel();
        if (L == kLastLevel && NextBtn) NextBtn->setActive(false);
        level_end::openNextMission(L);
    }
    co_await engine::wait(1.0);
    // The panel sequence takes two seconds itself, so time freezes 4.5 game seconds after the win.
    co_await showPanelWithAds(LevelCompletePanel);

    logLevelEnd(platform::kEventLevelUp, "LevelComplete", "GameComplete");
    level_end::freezeTime();
}

engine::Sequence GamePlay1::showPanelWithAds(GameObject* panel) {
    if (LoadADs) LoadADs->setActive(true);
    if (panel) panel->setActive(true);
    if (auto* ads = AdsScript::service("ShowBottomLeftLargeBanner"))
        ads->ShowBottomLeftLargeBanner();
    co_await engine::wait(1.0);

    if (auto* ads = AdsScript::service("ShowInterstitial")) ads->ShowInterstitial();
    co_await engine::wait(1.0);
    if (LoadADs) LoadADs->setActive(false);
}

// Stored levels count from 0: winning stored level 4 logs "LevelComplete" with "Level 5", then
// "GameComplete 5".
void GamePlay1::logLevelEnd(std::string_view event, std::string_view level, std::string_view game) {
    if (!engine::Reachability::online()) return;
    const std::string next = std::to_string(saturatingAdd(storedLevel(), 1));
    platform::analytics().logEvent(event);
    platform::analytics().logEvent(level, "Level " + next, 1);
    platform::analytics().logEvent(std::string(game) + " " + next);
}

// The vehicle rolls on for half a second before it is frozen; the panel comes up a second after
// that.
engine::Sequence GamePlay1::Failed() {
    engine::Audio::setVolume(0);
    StopCo = true;
    co_await engine::wait(0.5);

    freezeVehicle();
    co_await engine::wait(1.0);
    co_await showPanelWithAds(LevelFailPanel);

    // Resuming from a pause during the waits restores the volume, so it is muted again here.
    engine::Audio::setVolume(0);
    logLevelEnd(platform::kEventLevelEnd, "LevelFail", "GameFail");
    level_end::freezeTime();
}

void GamePlay1::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, LevelCompletePanel, LevelFailPanel, NextBtn, TimerText, CheckText);
    routeFields(v);
    TRACTOR_FIELDS(v, CpSound, Source, ArrowOn, isTest, LevelNumber, LoadADs, Rain, Cargo, fail,
                   ins, StopCo, CargoFail);
    reasonFields(v);
}

void GamePlay1::operations(engine::OperationVisitor& v) {
    TRACTOR_OPERATIONS(v, GamePlay1, OnGameOver, OnLevelComplete, OnGameComplete, OnCargoDropped);
}
