/*
 * Splash components that reset the clock, then run a timed sequence ending in the main menu, plus
 * one that outlives scene loads.
 */
#include "core/loading.h"

#include "ads/ads_script.h"
#include "core/scene_table.h"

using engine::Engine;
using engine::Sequence;
using engine::Time;

void Loading::Start() {
    // Waits count scaled time: at a leftover paused scale of 0.0001, the 2-second wait would last
    // 20,000 real seconds.
    Time::setTimeScale(1);
    start("Loadding1", &Loading::Loadding1);
}

Sequence Loading::Loadding1() {
    co_await engine::wait(2);
    Engine::current().loadScene(scene::MainMenu.index);
}

void LoadingGame::Start() {
    Time::setTimeScale(1);
    start("LoadGame", &LoadingGame::LoadGame);
}

Sequence LoadingGame::LoadGame() {
    co_await engine::wait(1.5);
    // The ad service lives in this scene and set its instance on load.
    if (auto* ads = AdsScript::service("ShowAppOpenAd")) ads->ShowAppOpenAd();
    co_await engine::wait(1.5);
    Engine::current().loadScene(scene::MainMenu.index);
}

void DontDes::Awake() {
    Engine::current().keepAcrossLoads(&gameObject());
}
