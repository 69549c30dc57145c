#pragma once
// What the benchmarks share: a fresh install of the real game (temporary data
// folder, saved progress, every scene registered) run on the headless clock,
// percentiles of timed samples, and a count of heap allocations.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

class MissionController;

namespace bench {

/// Set (TRACTOR_BENCH_QUICK=1): every benchmark runs a token amount of work,
/// so CI can run them all without timing anything.
bool quick();

/// `full` normally, `brief` in a quick run.
inline int sized(int full, int brief) {
    return quick() ? brief : full;
}

/// The real game, headless, in a data folder of its own that goes with it.
class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    engine::Engine& engine() { return engine_; }
    const std::string& folder() const { return folder_; }

    /// As the game starts: the splash (it starts the services later scenes
    /// use), then `scene` loaded at once, as `tractor --scene N` does.
    void boot(int scene);
    /// Runs n frames of 1/60 s.
    void frames(int n);
    /// Stores the level and weather a player would have chosen, then loads
    /// the gameplay scene and runs it until the level's countdown runs (the
    /// checkpoint levels wait for their instruction panel: it is closed).
    /// Throws std::runtime_error when the level never gets going.
    void startLevel(int level, bool rain);
    /// The live mission controller, or nullptr.
    MissionController* controller() const;
    /// Whether a level is being played: its countdown is running at full
    /// speed and no end-of-level sequence has begun.
    bool playing() const;

  private:
    std::string folder_;
    engine::Engine engine_;
};

/// The live mission controller of the running scene (cargo or checkpoint), or nullptr.
MissionController* liveController(const engine::Engine& engine);
/// Whether a level is being played in `engine` (see World::playing).
bool playing(const engine::Engine& engine);

/// The value below which a fraction p (0..1) of the samples lie (nearest rank).
/// Sorts the samples.
double percentile(std::vector<double>& samples, double p);

/// Seconds on a steady clock.
inline double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace bench
