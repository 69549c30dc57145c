// Frame cost in the window: the busiest screen we have (a cargo level in the
// rain, HUD and banner up) at 1280 x 720. Needs a display or Xvfb:
//   xvfb-run -a build/bench/tractor_window_bench
// Counters: draw calls and triangles per frame. "Finish" variants wait for
// the GPU (on Mesa's llvmpipe that is CPU work too).
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/engine.h"
#include "engine/services/prefs.h"
#include "engine/window/screen.h"
#include "engine/window/window.h"
#include "platform/ads/local_ads.h"
#include "scenes/scenes.h"

namespace {

struct Busy {
    std::unique_ptr<engine::window::Window> window;
    std::unique_ptr<engine::window::Screen> screen;
    std::unique_ptr<engine::Engine> engine;
    double seconds = 0;

    explicit Busy(int level) {
        engine::window::Options o;
        o.hidden = true;
        o.vsync = false;
        window = std::make_unique<engine::window::Window>(o);
        screen = std::make_unique<engine::window::Screen>(*window);
        engine::Prefs::close();
        platform::ads::resetLocalAds();
        engine = std::make_unique<engine::Engine>();
        scenes::registerAll(*engine);
        engine->loadSceneNow(0);
        engine::Prefs::setInt("Level", level);
        engine::Prefs::setInt("Weather", 1);
        engine->loadSceneNow(2);
        for (int k = 0; k < 60; ++k) engine->frame(1.0 / 60.0);
    }
    engine::window::ScreenStats frame(bool finish) {
        engine->frame(1.0 / 60.0);
        seconds += 1.0 / 60.0;
        auto st = screen->draw(seconds, 1.0f / 60.0f, nullptr);
        if (finish) glFinish();
        return st;
    }
};

void run(benchmark::State& state, int level, bool finish) {
    Busy b(level);
    engine::window::ScreenStats st;
    for (auto _ : state) st = b.frame(finish);
    state.counters["draw_calls"] = st.drawCalls();
    state.counters["triangles"] = static_cast<double>(st.triangles());
    state.counters["world_draw_calls"] = st.world.drawCalls;
}

void BM_CargoRainFrame(benchmark::State& state) {
    run(state, 0, false);
}
void BM_CargoRainFrameFinish(benchmark::State& state) {
    run(state, 0, true);
}
void BM_CheckpointFrameFinish(benchmark::State& state) {
    run(state, 1, true);
}

}  // namespace

BENCHMARK(BM_CargoRainFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CargoRainFrameFinish)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckpointFrameFinish)->Unit(benchmark::kMillisecond);
