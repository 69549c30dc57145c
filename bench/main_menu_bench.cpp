// The main menu: what a load of scene 1 costs (build, wake, first frame),
// and the level panel's rebuild of its 14 locks on a mode choice, which runs
// on the tap.
#include <benchmark/benchmark.h>

#include "core/scene_table.h"
#include "engine/engine.h"
#include "engine/services/prefs.h"
#include "menu/mian_menu.h"
#include "scenes/scenes.h"

namespace {

/// An engine past the splash, so the ad service the menu calls is alive.
struct MenuWorld {
    MenuWorld() {
        engine::Prefs::close();
        scenes::registerAll(e);
        e.loadSceneNow(0);
        for (int k = 0; k < 190; ++k) e.frame(1.0 / 60.0);
    }
    engine::Engine e;
};

void BM_MainMenuLoad(benchmark::State& state) {
    MenuWorld w;
    for (auto _ : state) {
        w.e.loadScene(scene::MainMenu.index);
        w.e.frame(1.0 / 60.0);  // the load at the end of this frame
        w.e.frame(1.0 / 60.0);  // scene starts
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainMenuLoad)->Unit(benchmark::kMillisecond);

void BM_SelectMode(benchmark::State& state) {
    MenuWorld w;
    engine::Prefs::setInt("MissionCheck", 5);
    MianMenu* menu = MianMenu::ins.get();
    int mode = 0;
    for (auto _ : state) {
        menu->Select_Mode(mode);
        mode = (mode + 1) % 3;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelectMode);

}  // namespace
