// What a frame costs as the world grows. The busiest level (level 12, "Market
// day", in the rain) is played by the autopilot while the world around it
// holds 1, 4 or 16 units of content (bench/support/growth.h), so the figure
// is the price of content that does not move.
//
// The goal: p99 at 16 units within 1 ms, and no more than 6 times p99 at one
// unit (what rests sleeps; triggers and scans cost what moves, not what is).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/driver.h"
#include "bench/support/growth.h"
#include "bench/support/world.h"
#include "tools/alloc_count.h"

namespace {

constexpr int kLevel = bench::kGrowthLevel;

void BM_WorldGrowth(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    const int wanted = bench::sized(6000, 120);
    bench::World w;
    w.boot(1);
    w.startLevel(kLevel, true);
    bench::growWorld(w.engine(), units);
    bench::Driver driver(w.engine());
    // Let the loose pieces come to rest and every copy finish its start.
    for (int k = 0; k < bench::sized(180, 30); ++k) {
        driver.steer();
        w.frames(1);
    }
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(wanted));
    std::uint64_t allocs = 0;
    int restarts = 0;
    for (auto _ : state) {
        while (static_cast<int>(samples.size()) < wanted) {
            if (!w.playing()) {
                // A restart reloads the scene and drops the copies: grow again.
                state.PauseTiming();
                w.startLevel(kLevel, true);
                bench::growWorld(w.engine(), units);
                driver.restart();
                for (int k = 0; k < 60; ++k) w.frames(1);
                ++restarts;
                state.ResumeTiming();
            }
            driver.steer();
            const std::uint64_t a0 = alloc_count::process();
            const double t0 = bench::now();
            w.engine().frame(1.0 / 60.0);
            samples.push_back(bench::now() - t0);
            allocs += alloc_count::process() - a0;
        }
    }
    const auto n = static_cast<double>(samples.size());
    state.counters["units"] = units;
    state.counters["objects"] = static_cast<double>(w.engine().objects().size());
    state.counters["frames"] = n;
    state.counters["p50_us"] = bench::percentile(samples, 0.50) * 1e6;
    state.counters["p99_us"] = bench::percentile(samples, 0.99) * 1e6;
    state.counters["max_us"] = samples.back() * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["restarts"] = restarts;
}
BENCHMARK(BM_WorldGrowth)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
