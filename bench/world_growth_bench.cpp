// What a frame costs as the world grows. The busiest level (level 12, "Market
// day", in the rain) is played by the autopilot while the world around it
// holds 1, 4 or 16 units of content. A unit is the level's own scenery and
// people (a copy of its level root: houses, trees, passengers, its ground,
// ditch and route volumes), a row of fence posts, a piece of cargo resting on
// the ground and a parked tow car. The first unit is the level itself; the
// others stand side by side, far enough away that the vehicle never meets
// them, so the figure is the price of content that does not move.
//
// The goal: p99 at 16 units within 1 ms, and no more than 6 times p99 at one
// unit (what rests sleeps; triggers and scans cost what moves, not what is).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/driver.h"
#include "bench/support/world.h"
#include "engine/object/clone.h"
#include "engine/physics/rigidbody.h"
#include "tools/alloc_count.h"

namespace {

using engine::GameObject;

constexpr int kLevel = 12;
constexpr float kUnitSpacing = 260;  // metres between units, beyond the level's 160 m ground

/// The first object of that name, shown or hidden (the cargo pieces and tow
/// cars wait hidden on every vehicle).
GameObject* need(engine::Engine& e, std::string_view name) {
    GameObject* o = nullptr;
    for (GameObject* c : e.objects())
        if (c->name == name) {
            o = c;
            break;
        }
    if (!o) throw std::runtime_error("growth benchmark: no " + std::string(name));
    return o;
}

/// The inactive level root that carries fences (a level the game builds hidden).
GameObject* fenceRow(engine::Engine& e) {
    for (GameObject* o : e.objects())
        if (o->name == "Levels")
            for (auto* level : o->transform().children())
                for (auto* ch : level->children())
                    if (ch->gameObject().name.rfind("Fence", 0) == 0)
                        return &level->gameObject();
    throw std::runtime_error("growth benchmark: no level with fences");
}

/// A copy of `original` at world position `at`, shown, parented to nothing.
GameObject* copyAt(const GameObject& original, glm::vec3 at) {
    GameObject* c = engine::instantiate(original, nullptr);
    c->transform().setPosition(at);
    c->setActive(true);
    return c;
}

/// Adds units 2..n around the running level.
void grow(engine::Engine& e, int units) {
    GameObject* level = need(e, "Level" + std::to_string(kLevel));
    GameObject* fences = fenceRow(e);
    GameObject* cargo = need(e, "Crate");
    GameObject* towCar = need(e, "TowCar0");

    for (int k = 0; k < units; ++k) {
        const glm::vec3 origin{kUnitSpacing * static_cast<float>(k + 1) *
                                   (k % 2 == 0 ? 1.0f : -1.0f) * 0.5f,
                               0, 0};
        if (k > 0) {
            // Only the scenery: a second route would be a second level.
            GameObject* scenery = copyAt(*level, origin);
            for (auto* ch : scenery->transform().children())
                if (ch->gameObject().name == "CheckPoints") ch->gameObject().setActive(false);
            copyAt(*fences, origin);
        }
        // Loose pieces resting on the ground, away from the road: a crate and
        // a car with no hitch to pull it.
        GameObject* piece = copyAt(*cargo, origin + glm::vec3(-60, 0.6f, -90));
        if (auto* rb = piece->getComponent<engine::Rigidbody>()) rb->isKinematic = false;
        GameObject* car = copyAt(*towCar, origin + glm::vec3(-65, 0.8f, -70));
        if (auto* rb = car->getComponent<engine::Rigidbody>()) rb->isKinematic = false;
    }
}

void BM_WorldGrowth(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    const int wanted = bench::sized(6000, 120);
    bench::World w;
    w.boot(1);
    w.startLevel(kLevel, true);
    grow(w.engine(), units);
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
                grow(w.engine(), units);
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
