// The main menu's level flow: mode, level, time of day, weather, and the two
// loading covers that hide the level panel's exit and the level launch.
#include "ads/ads_script.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "engine/services/prefs.h"
#include "menu/menu_util.h"
#include "menu/mian_menu.h"

using engine::Prefs;
using menu_util::child;
using menu_util::setButtonEnabled;
using menu_util::show;

namespace {
constexpr int Marker = 0;  // child of a level button: current-level marker
constexpr int Lock = 2;    // child of a level button: lock overlay
}  // namespace

// Locks every level first and then reopens those reached, so nothing remains from a mode looked at
// earlier.
void MianMenu::Select_Mode(int mode) {
    Prefs::setInt(keys::Mode, mode);
    show(Mode_Pannel, false);
    show(child(Level_Img, mode), true);
    Play_Sound();
    for (auto* level : Levels) {
        setButtonEnabled(level, false);
        show(child(level, Lock), true);
        show(child(level, Marker), false);
    }
    // Only modes 0 to 2 have a progress key; with any other mode the panel opens with every level
    // locked.
    if (mode >= 0 && mode <= 2) {
        const int p = Prefs::getInt(keys::modeProgress(mode));
        const int count = static_cast<int>(Levels.size());
        // Progress is inclusive: a value of 2 opens buttons 0, 1 and 2 and marks button 2.
        // Progress beyond the last button opens them all and marks none. In mode 2 the marker
        // stays hidden.
        for (int k = 0; k < count; ++k)
            if (k <= p) {
                setButtonEnabled(Levels[k], true);
                show(child(Levels[k], Lock), false);
            }
        // A negative progress opens nothing and has no button to mark.
        if (p >= 0 && p < count) show(child(Levels[p], Marker), mode != 2);
    }
    show(LevelSelection_Pannel, true);
}

// The level is stored at once, but the time panel appears only when Load_AD lifts its cover.
void MianMenu::Select_Level(int level) {
    Play_Sound();
    Prefs::setInt(keys::Level, level);
    show(LevelSelection_Pannel, false);
    start("Load_AD", Load_AD(Time_Pannel));
}

// Covers the menu for 3.5 seconds in all, then shows the given panel. The banner is up for the
// same span.
engine::Sequence MianMenu::Load_AD(engine::GameObject* panel) {
    show(Loading_Pannel, true);
    if (auto* ads = AdsScript::service("ShowBottomLeftLargeBanner"))
        ads->ShowBottomLeftLargeBanner();
    co_await engine::wait(1.5);
    // Called 1.5 seconds in, with the loading cover still up for another 2 seconds.
    if (auto* ads = AdsScript::service("LevelPause")) ads->LevelPause();
    co_await engine::wait(2.0);
    if (auto* ads = AdsScript::service("HideBottomLeftLargeBanner"))
        ads->HideBottomLeftLargeBanner();
    show(Loading_Pannel, false);
    show(panel, true);
}

void MianMenu::SelectTime(int time) {
    Prefs::setInt(keys::Time, time);
    Play_Sound();
    show(Time_Pannel, false);
    show(Weather_Pannel, true);
}

// The last choice of the flow: once the weather is stored, PlayGame starts the launch without
// further input.
void MianMenu::SelectWeather(int weather) {
    Prefs::setInt(keys::Weather, weather);
    Play_Sound();
    show(Weather_Pannel, false);
    PlayGame();
}

void MianMenu::PlayGame() {
    Play_Sound();
    start("Load_Game", &MianMenu::Load_Game);
}

// The scene loads after 1 + 2 = 3 seconds, with the interstitial requested after the first. Unlike
// Load_AD, this does not hide the cover, since it ends in the scene change.
engine::Sequence MianMenu::Load_Game() {
    show(Loading_Pannel, true);
    if (auto* ads = AdsScript::service("ShowBottomLeftLargeBanner"))
        ads->ShowBottomLeftLargeBanner();
    co_await engine::wait(1.0);
    if (auto* ads = AdsScript::service("ShowInterstitial")) ads->ShowInterstitial();
    co_await engine::wait(2.0);
    if (auto* ads = AdsScript::service("HideBottomLeftLargeBanner"))
        ads->HideBottomLeftLargeBanner();
    engine::Engine::current().loadScene(scene::Gameplay.index);
}
