#include "bench/support/world.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "core/keys.h"
#include "core/scene_table.h"
#include "engine/services/files.h"
#include "engine/services/prefs.h"
#include "missions/game_play.h"
#include "missions/game_play1.h"
#include "platform/analytics/local_cloud.h"
#include "platform/vehicle/bullet_vehicle_package.h"
#include "scenes/scenes.h"

namespace bench {

bool quick() {
    const char* q = std::getenv("TRACTOR_BENCH_QUICK");
    return q && *q && std::string(q) != "0";
}

namespace {
std::string freshFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tractor-bench-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("no temporary folder for the benchmark");
    return buf.data();
}
}  // namespace

World::World() : folder_(freshFolder()) {
    engine::Files::setDataFolder(folder_);
    platform::setAnalyticsDataFolder(folder_);
    engine::Prefs::open(folder_ + "/progress.db");
    scenes::registerAll(engine_);
    // The real physics and vehicle package, as the game installs them.
    platform::vehicle::installBulletVehicles(engine_);
}

World::~World() {
    engine::Prefs::close();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

void World::boot(int scene) {
    engine_.loadSceneNow(0);
    if (scene != 0) engine_.loadSceneNow(scene);
}

void World::frames(int n) {
    for (int k = 0; k < n; ++k) engine_.frame(1.0 / 60.0);
}

void World::startLevel(int level, bool rain) {
    engine::Prefs::setInt(keys::Level, level);
    engine::Prefs::setInt(keys::MissionCheck,
                          std::max(engine::Prefs::getInt(keys::MissionCheck), level + 1));
    engine::Prefs::setInt(keys::Weather, rain ? 1 : 0);
    engine_.loadScene(scene::Gameplay.index);
    for (int k = 0; k < 600 && !playing(); ++k) {
        engine_.frame(1.0 / 60.0);
        if (auto* g = engine_.findLive<GamePlay>(); g && !g->isRunning("TimerCo") &&
                                                    g->InstructionPanel &&
                                                    g->InstructionPanel->activeInHierarchy())
            g->InstExit();
    }
    if (!playing()) throw std::runtime_error("level " + std::to_string(level) + " did not start");
    // A cargo win raises the checkpoint controller's process-wide StopCo too,
    // and only a checkpoint level's start lowers it again. The game never
    // reads it in a cargo level, but the autopilot does and would give up at
    // once on a cargo level played after a cargo win; lower it as a
    // checkpoint level's start would.
    if (engine_.findLive<GamePlay1>()) GamePlay::StopCo = false;
}

MissionController* liveController(const engine::Engine& engine) {
    if (auto* g = engine.findLive<GamePlay1>()) return g;
    return engine.findLive<GamePlay>();
}

MissionController* World::controller() const {
    return liveController(engine_);
}

bool World::playing() const {
    return bench::playing(engine_);
}

bool playing(const engine::Engine& engine) {
    const MissionController* c = liveController(engine);
    if (!c || !c->isRunning("TimerCo") || engine::Time::timeScale() < 1.0f) return false;
    // Each controller's own flag: the cargo controller's win raises the
    // checkpoint controller's too, and nothing lowers it in a cargo level.
    const bool stopped = dynamic_cast<const GamePlay1*>(c) ? GamePlay1::StopCo : GamePlay::StopCo;
    return !stopped;
}

double percentile(std::vector<double>& samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(samples.size())));
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

}  // namespace bench
