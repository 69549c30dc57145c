// One Bullet step of the busiest levels on its own: mirroring the scene into
// the physics world, the step (vehicle, tow car or cargo, contacts) and the
// write-back, while the benchmarks' driver keeps the tractor moving. A frame
// at 60 frames a second runs 0.83 of these on average, at most one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/driver.h"
#include "bench/support/samples.h"
#include "bench/support/world.h"
#include "engine/physics/bullet/bullet_physics.h"
#include "engine/physics/bullet/bullet_world.h"
#include "tools/alloc_count.h"

namespace {

void physicsSteps(benchmark::State& state, int level) {
    const int wanted = bench::sized(6000, 60);
    bench::World w;
    w.boot(1);
    w.startLevel(level, false);
    bench::Driver driver(w.engine());
    bench::Samples steps(static_cast<std::size_t>(wanted));
    std::vector<engine::Contact> contacts;
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        while (static_cast<int>(steps.size()) < wanted) {
            if (!w.playing()) {
                state.PauseTiming();
                w.startLevel(level, false);
                state.ResumeTiming();
            }
            driver.steer();
            engine::bullet::World* world = engine::bullet::BulletPhysics::current()->world();
            contacts.clear();
            const std::uint64_t a0 = alloc_count::process();
            steps.time([&] { world->step(engine::Time::fixedStep, contacts); });
            allocs += alloc_count::process() - a0;
            w.frames(1);  // the rest of the game, untimed
        }
    }
    steps.report(state, "step");
    state.counters["allocs_per_step"] =
        static_cast<double>(allocs) / static_cast<double>(steps.size());
    engine::bullet::World* world = engine::bullet::BulletPhysics::current()->world();
    state.counters["statics"] = world->staticCount();
    state.counters["bodies"] = world->bodyCount();
    state.counters["triggers"] = world->triggerCount();
}

void BM_PhysicsStep_CargoMarket(benchmark::State& state) {
    physicsSteps(state, 12);
}
BENCHMARK(BM_PhysicsStep_CargoMarket)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PhysicsStep_BigTow(benchmark::State& state) {
    physicsSteps(state, 13);
}
BENCHMARK(BM_PhysicsStep_BigTow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
