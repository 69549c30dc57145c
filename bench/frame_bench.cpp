// The game frame, headless: every component, the physics and the interface
// of the busiest levels, one engine frame at a time, as a phone would run it
// (60 frames a second, so a frame has 16.7 ms; our budget is 1 ms at p99).
//
// The busiest levels: level 12 ("Market day": the cargo controller, the most
// scenery and route stops, two walking passengers) with rain, and level 13
// ("The big tow": the tow controller with a car on the hitch). Only frames of
// play count: when a level ends, it starts again and the frames of the
// restart are not sampled (scene loads have a benchmark of their own).
//
// What a frame costs as the world grows: the busiest level (level 12 in the
// rain) played while the world around it holds 1, 4 or 16 units of content
// (bench/support/growth.h), so the figure is the price of content that does
// not move. The goal: p99 at 16 units within 1 ms, and no more than 6 times
// p99 at one unit (what rests sleeps; triggers and scans cost what moves,
// not what is).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/driver.h"
#include "bench/support/growth.h"
#include "bench/support/world.h"
#include "missions/game_play1.h"
#include "tools/alloc_count.h"

namespace {

/// Frames of play, each timed and its heap allocations counted.
struct PlayedFrames {
    std::vector<double> seconds;
    std::uint64_t allocs = 0;
    std::uint64_t allocating = 0;  ///< frames that allocated at all
    int restarts = 0;
};

/// Times `wanted` frames of the running level while `driver` plays it. A
/// level that ends is started again by `restart` (which restarts the driver
/// too) with the benchmark's clock paused, and those frames are not sampled.
template <class Restart>
PlayedFrames playFrames(benchmark::State& state, bench::World& w, bench::Driver& driver, int wanted,
                        Restart&& restart) {
    PlayedFrames f;
    f.seconds.reserve(static_cast<std::size_t>(wanted));
    for (auto _ : state) {
        while (static_cast<int>(f.seconds.size()) < wanted) {
            if (!w.playing()) {
                state.PauseTiming();
                restart();
                ++f.restarts;
                state.ResumeTiming();
            }
            driver.steer();
            const std::uint64_t a0 = alloc_count::process();
            const double t0 = bench::now();
            w.engine().frame(1.0 / 60.0);
            const double t1 = bench::now();
            const std::uint64_t made = alloc_count::process() - a0;
            f.allocs += made;
            f.allocating += made > 0;
            f.seconds.push_back(t1 - t0);
        }
    }
    return f;
}

/// The counters every played-frames figure has: frames, p50_us, p99_us,
/// max_us, allocs_per_frame, restarts. Sorts the samples.
void reportFrames(benchmark::State& state, PlayedFrames& f) {
    const auto n = static_cast<double>(f.seconds.size());
    state.counters["frames"] = n;
    state.counters["p50_us"] = bench::percentile(f.seconds, 0.50) * 1e6;
    state.counters["p99_us"] = bench::percentile(f.seconds, 0.99) * 1e6;
    state.counters["max_us"] = f.seconds.back() * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(f.allocs) / n;
    state.counters["restarts"] = f.restarts;
}

void gameplayFrames(benchmark::State& state, int level, bool rain) {
    const int wanted = bench::sized(10000, 120);
    bench::World w;
    w.boot(1);
    w.startLevel(level, rain);
    bench::Driver driver(w.engine());
    // Settle first: the frames right after the start warm caches once.
    for (int k = 0; k < 30; ++k) {
        driver.steer();
        w.frames(1);
    }
    PlayedFrames f = playFrames(state, w, driver, wanted, [&] {
        w.startLevel(level, rain);
        driver.restart();
    });
    double sum = 0;
    for (double s : f.seconds) sum += s;
    state.counters["mean_us"] = sum / static_cast<double>(f.seconds.size()) * 1e6;
    reportFrames(state, f);
    // Frames that allocate at all: the game's own events (a checkpoint taken
    // shows the next one, a restart's first frames), never the steady state.
    state.counters["allocating_frames"] = static_cast<double>(f.allocating);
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

void BM_WorldGrowth(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    const int wanted = bench::sized(6000, 120);
    bench::World w;
    w.boot(1);
    w.startLevel(bench::kGrowthLevel, true);
    bench::growWorld(w.engine(), units);
    bench::Driver driver(w.engine());
    // Let the loose pieces come to rest and every copy finish its start.
    for (int k = 0; k < bench::sized(180, 30); ++k) {
        driver.steer();
        w.frames(1);
    }
    PlayedFrames f = playFrames(state, w, driver, wanted, [&] {
        // A restart reloads the scene and drops the copies: grow again.
        w.startLevel(bench::kGrowthLevel, true);
        bench::growWorld(w.engine(), units);
        driver.restart();
        for (int k = 0; k < 60; ++k) w.frames(1);
    });
    state.counters["units"] = units;
    state.counters["objects"] = static_cast<double>(w.engine().objects().size());
    reportFrames(state, f);
}
BENCHMARK(BM_WorldGrowth)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
