// The game frame in the window, under Xvfb: the busiest level (level 12,
// cargo, in the rain, with the ad banner the level shows), driven, each
// frame run, drawn and swapped as the game does it. Reports the main
// thread's CPU time per frame (p50, p99), the wall time per frame, and the
// most draw calls and triangles any frame sent (budget: 150 and 200,000).
// The same level in a world of 16 times its content (bench/support/growth.h)
// shows what the renderer pays for scenery that is there but does not move
// (budget: 150 draw calls, 6 ms of main-thread CPU at p99).
//
// Mesa's llvmpipe rasterises on worker threads; their time is not the main
// thread's, and on a phone the GPU does that work, so the CPU figure is the
// main thread's own (CLOCK_THREAD_CPUTIME_ID).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <memory>

#include "app/window_ads.h"
#include "bench/support/driver.h"
#include "bench/support/growth.h"
#include "bench/support/samples.h"
#include "bench/support/world.h"
#include "engine/window/screen.h"
#include "engine/window/window.h"

namespace {

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// Plays level 12 in the window with `units` units of content (1: the level
/// as it is) and reports the frame's cost.
void playInWindow(benchmark::State& state, int units) {
    const int frames = bench::sized(1200, 20);
    std::unique_ptr<engine::window::Window> window;
    std::unique_ptr<engine::window::Screen> screen;
    try {
        window = std::make_unique<engine::window::Window>(engine::window::Options{
            .width = 1280, .height = 720, .vsync = false, .title = "Tractor bench"});
        screen = std::make_unique<engine::window::Screen>(*window);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        for (auto _ : state) {
        }
        return;
    }
    app::AdScreen ads(false);
    screen->addOverlay(&ads);
    {
        bench::World w;
        w.boot(1);
        const auto start = [&] {
            w.startLevel(bench::kGrowthLevel, true);
            if (units > 1) bench::growWorld(w.engine(), units);
        };
        start();
        bench::Driver driver(w.engine());
        bench::Samples cpu(static_cast<std::size_t>(frames)),
            wall(static_cast<std::size_t>(frames));
        int drawCalls = 0;
        std::size_t triangles = 0;
        double shown = 0, drawCallSum = 0;
        auto frame = [&] {
            driver.steer();
            w.engine().frame(1.0 / 60.0);
            shown += 1.0 / 60.0;
            const auto st = screen->draw(shown, 1.0f / 60.0f, nullptr);
            window->swap();
            return st;
        };
        for (int k = 0; k < 30; ++k) frame();  // first uploads of meshes and textures
        for (auto _ : state)
            for (int k = 0; k < frames; ++k) {
                if (!w.playing()) {
                    state.PauseTiming();
                    start();
                    driver.restart();
                    state.ResumeTiming();
                }
                const double c0 = threadSeconds(), t0 = bench::now();
                const auto st = frame();
                wall.add(bench::now() - t0);
                cpu.add(threadSeconds() - c0);
                drawCalls = std::max(drawCalls, st.drawCalls());
                triangles = std::max(triangles, st.triangles());
                drawCallSum += st.drawCalls();
            }
        cpu.report(state, "cpu");
        wall.report(state, "wall");
        state.counters["draw_calls_max"] = drawCalls;
        state.counters["draw_calls_mean"] = drawCallSum / frames;
        state.counters["triangles_max"] = static_cast<double>(triangles);
        state.counters["distance_m"] = driver.distance();
        state.counters["units"] = units;
    }
    screen->removeOverlay(&ads);
}

void BM_WindowFrame_CargoRain(benchmark::State& state) {
    playInWindow(state, 1);
}
BENCHMARK(BM_WindowFrame_CargoRain)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WindowFrame_Grown(benchmark::State& state) {
    playInWindow(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_WindowFrame_Grown)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
