// Scene loads: the main menu to the gameplay scene and back, from the load
// request to the end of the new scene's first frame (its Start calls), on
// the headless clock. The waits the game puts around a load (the menu's
// loading cover, the pause panel's) are its own and not counted: the load is
// requested directly. Budget: 50 ms each way.
#include <benchmark/benchmark.h>

#include "bench/support/samples.h"
#include "bench/support/world.h"
#include "core/keys.h"
#include "engine/services/prefs.h"

namespace {

/// A load of `scene`: the frame that swaps the scene at its end, then the
/// new scene's first frame.
void load(bench::World& w, int scene) {
    w.engine().loadScene(scene);
    w.frames(2);
}

void BM_SceneLoad_MenuGameplayMenu(benchmark::State& state) {
    const int trips = bench::sized(40, 2);
    bench::World w;
    w.boot(1);
    w.frames(30);
    engine::Prefs::setInt(keys::Level, 12);
    engine::Prefs::setInt(keys::Weather, 1);
    bench::Samples toGame(static_cast<std::size_t>(trips)), toMenu(static_cast<std::size_t>(trips));
    for (auto _ : state)
        for (int k = 0; k < trips; ++k) {
            toGame.time([&] { load(w, 2); });
            if (w.engine().sceneIndex() != 2) state.SkipWithError("gameplay did not load");
            w.frames(30);
            toMenu.time([&] { load(w, 1); });
            if (w.engine().sceneIndex() != 1) state.SkipWithError("the menu did not load");
            w.frames(30);
        }
    toGame.report(state, "to_gameplay");
    toMenu.report(state, "to_menu");
}
BENCHMARK(BM_SceneLoad_MenuGameplayMenu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
