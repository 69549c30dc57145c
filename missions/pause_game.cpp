/*
 * Handles the buttons of the pause and settings panels during a level. Opening a panel slows time
 * to the paused scale and closing it sets the scale back to 1; the pause panel also mutes the
 * sound and brings up ads. The control buttons switch the vehicle package's scheme and store the
 * choice, which Start restores in the next scene. Every way out of the pause panel hides the
 * banner first.
 */
#include "missions/pause_game.h"

#include "ads/ads_script.h"
#include "core/constants.h"
#include "core/control_choice.h"
#include "core/counts.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "engine/audio/audio.h"
#include "engine/services/prefs.h"
#include "engine/services/system.h"
#include "platform/vehicle/vehicle_package.h"

using engine::Prefs;
using platform::vehicle::ControlScheme;

void PauseGame::Start() {
    engine::Time::setTimeScale(1);
    // An unknown scheme leaves the package as it was.
    control_choice::restore(*this, &PauseGame::Steer, &PauseGame::Tilt, &PauseGame::BothWay);
}

// The chosen button becomes unclickable and the other two clickable: after Tilt, only `tillt` is
// disabled. Buttons not set in the scene are skipped.
void PauseGame::choose(engine::Button* chosen) {
    for (engine::Button* b : {ster, tillt, Both})
        if (b) b->interactable = b != chosen;
}

void PauseGame::Steer() {
    choose(ster);
    platform::vehicle::vehiclePackage().setControlScheme(ControlScheme::SteeringWheel);
    control_choice::store(ControlScheme::SteeringWheel);
}

void PauseGame::Tilt() {
    choose(tillt);
    platform::vehicle::vehiclePackage().setControlScheme(ControlScheme::Tilt);
    control_choice::store(ControlScheme::Tilt);
}

void PauseGame::BothWay() {
    platform::vehicle::vehiclePackage().setControlScheme(ControlScheme::Buttons);
    choose(Both);
    control_choice::store(ControlScheme::Buttons);
}

void PauseGame::OpenSettingPannel() {
    if (SettingPannel) SettingPannel->setActive(true);
    engine::Time::setTimeScale(kPausedTimeScale);
}

void PauseGame::CloseSettingPannel() {
    if (SettingPannel) SettingPannel->setActive(false);
    engine::Time::setTimeScale(1);
}

void PauseGame::PauesGame() {
    engine::Time::setTimeScale(kPausedTimeScale);
    if (Paused) Paused->setActive(true);
    if (auto* ads = AdsScript::service("ShowBottomLeftLargeBanner"))
        ads->ShowBottomLeftLargeBanner();
    // Each ad call fetches the service anew and is skipped when there is none, so pausing works
    // without ads.
    if (auto* ads = AdsScript::service("LevelPause")) ads->LevelPause();
    engine::Audio::setVolume(0);
}

void PauseGame::ResumeGame() {
    if (Paused) Paused->setActive(false);
    if (auto* ads = AdsScript::service("HideBottomLeftLargeBanner"))
        ads->HideBottomLeftLargeBanner();
    // Takes the volume from the stored setting, since pausing overwrote the current one with 0.
    engine::Audio::setVolume(Prefs::getFloat(keys::Sound));
    engine::Time::setTimeScale(1);
}

// The stored level stays as it is, so the reloaded scene starts the same level; Start there sets
// the time scale back to 1.
void PauseGame::RetryGame() {
    if (auto* ads = AdsScript::service("HideBottomLeftLargeBanner"))
        ads->HideBottomLeftLargeBanner();
    engine::Engine::current().loadScene(scene::Gameplay.index);
}

void PauseGame::Home() {
    if (auto* ads = AdsScript::service("HideBottomLeftLargeBanner"))
        ads->HideBottomLeftLargeBanner();
    engine::Engine::current().loadScene(scene::MainMenu.index);
}

void PauseGame::Next() {
    if (auto* ads = AdsScript::service("HideBottomLeftLargeBanner"))
        ads->HideBottomLeftLargeBanner();
    // Stored before the load, because the mission controller reads the level in its Start: from
    // level 4 the scene comes up with level 5. The last level is not checked here; the end
    // sequences hide the next button instead.
    Prefs::setInt(keys::Level, saturatingAdd(Prefs::getInt(keys::Level), 1));
    engine::Engine::current().loadScene(scene::Gameplay.index);
}

void PauseGame::OpenUrl(std::string url) {
    engine::App::openURL(url);
}

void PauseGame::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, Paused, tillt, ster, Both, SettingPannel);
}

void PauseGame::operations(engine::OperationVisitor& v) {
    TRACTOR_OPERATIONS(v, PauseGame, Steer, Tilt, BothWay, OpenSettingPannel, CloseSettingPannel,
                       PauesGame, ResumeGame, RetryGame, Home, Next, OpenUrl);
}
