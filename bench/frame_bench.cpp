// The game frame, headless: every component, the physics and the interface
// of the busiest levels, one engine frame at a time, as a phone would run it
// (60 frames a second, so a frame has 16.7 ms; our budget is 1 ms at p99).
//
// The busiest levels: level 12 ("Market day": the cargo controller, the most
// scenery and route stops, two walking passengers) with rain, and level 13
// ("The big tow": the tow controller with a car on the hitch). Only frames of
// play count: when a level ends, it starts again and the frames of the
// restart are not sampled (scene loads have a benchmark of their own).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/driver.h"
#include "bench/support/world.h"
#include "missions/game_play1.h"
#include "tools/alloc_count.h"

namespace {

void gameplayFrames(benchmark::State& state, int level, bool rain) {
    const int wanted = bench::sized(10000, 120);
    bench::World w;
    w.boot(1);
    w.startLevel(level, rain);
    bench::Driver driver(w.engine());
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(wanted));
    std::uint64_t allocs = 0, allocating = 0;
    int restarts = 0;
    // Settle first: the frames right after the start warm caches once.
    for (int k = 0; k < 30; ++k) {
        driver.steer();
        w.frames(1);
    }
    for (auto _ : state) {
        while (static_cast<int>(samples.size()) < wanted) {
            if (!w.playing()) {
                state.PauseTiming();
                w.startLevel(level, rain);
                driver.restart();
                ++restarts;
                state.ResumeTiming();
            }
            driver.steer();
            const std::uint64_t a0 = alloc_count::process();
            const double t0 = bench::now();
            w.engine().frame(1.0 / 60.0);
            const double t1 = bench::now();
            const std::uint64_t made = alloc_count::process() - a0;
            allocs += made;
            allocating += made > 0;
            samples.push_back(t1 - t0);
        }
    }
    const auto n = static_cast<double>(samples.size());
    double sum = 0;
    for (double s : samples) sum += s;
    state.counters["frames"] = n;
    state.counters["mean_us"] = sum / n * 1e6;
    state.counters["p50_us"] = bench::percentile(samples, 0.50) * 1e6;
    state.counters["p99_us"] = bench::percentile(samples, 0.99) * 1e6;
    state.counters["max_us"] = samples.back() * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    // Frames that allocate at all: the game's own events (a checkpoint taken
    // shows the next one, a restart's first frames), never the steady state.
    state.counters["allocating_frames"] = static_cast<double>(allocating);
    state.counters["restarts"] = restarts;
    state.counters["distance_m"] = driver.distance();
}

void BM_GameplayFrame_CargoRain(benchmark::State& state) {
    gameplayFrames(state, 12, true);
}
BENCHMARK(BM_GameplayFrame_CargoRain)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GameplayFrame_Tow(benchmark::State& state) {
    gameplayFrames(state, 13, false);
}
BENCHMARK(BM_GameplayFrame_Tow)->Iterations(1)->Unit(benchmark::kMillisecond);

// Headless speed: game seconds per wall second over a whole cargo level
// (level 12 in the rain: about a minute of play), from the load request
// until the autopilot has finished it, as the scenario runner and the tests
// run the game.
void BM_HeadlessSpeed(benchmark::State& state) {
    double gameSeconds = 0, wall = 0, levels = 0, completed = 0;
    for (auto _ : state) {
        bench::World w;
        w.boot(1);
        w.frames(10);
        bench::Driver driver(w.engine());
        const double limit = bench::sized(200, 2);  // game seconds
        const double t0 = bench::now();
        const double g0 = engine::Time::time();
        w.startLevel(12, true);
        while (w.playing() && engine::Time::time() - g0 < limit) {
            driver.steer();
            w.engine().frame(1.0 / 60.0);
        }
        wall += bench::now() - t0;
        gameSeconds += engine::Time::time() - g0;
        levels += 1;
        // Won: the cargo controller's guard is down and no failure sequence runs.
        if (auto* g = w.engine().findLive<GamePlay1>(); g && !g->fail && !g->isRunning("Failed"))
            completed += 1;
    }
    state.counters["game_s_per_wall_s"] = gameSeconds / wall;
    state.counters["level_game_s"] = gameSeconds / levels;
    state.counters["completed"] = completed / levels;
}
BENCHMARK(BM_HeadlessSpeed)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
