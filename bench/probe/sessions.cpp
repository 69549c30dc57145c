// The probe's child modes: the game set up as `tractor` sets itself up
// (scenes, Bullet, data folder, saved progress, log), then run in its window
// loop or on the headless clock while the probe watches.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/window.h"
#include "bench/probe/probe.h"
#include "bench/support/driver.h"
#include "bench/support/world.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "engine/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/files.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/reachability.h"
#include "platform/ads/local_ads.h"
#include "platform/analytics/local_cloud.h"
#include "platform/vehicle/bullet_vehicle_package.h"
#include "scenes/scenes.h"

namespace probe {
namespace {

constexpr double kMs = 1e-6;  // per nanosecond

void write(const std::string& path, const nlohmann::json& j) {
    std::ofstream(path) << j.dump() << "\n";
}

/// The window game as main() makes it: a fresh install (first launch) in a
/// temporary data folder, log lines to the console.
struct Game {
    std::string folder;
    engine::Engine engine;
    int console = 0;

    Game() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tractor-probe-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
        scenes::registerAll(engine);
        platform::vehicle::installBulletVehicles(engine);
        console = engine::Log::addSink([](engine::LogLevel level, std::string_view line) {
            (level == engine::LogLevel::Error ? std::cerr : std::cout) << line << std::endl;
        });
        engine::Files::setDataFolder(folder);
        platform::setAnalyticsDataFolder(folder);
        engine::ensureFolder(folder);
        engine::Prefs::open(folder + "/progress.db");
        engine::Reachability::useSystem();
    }
    ~Game() {
        engine::Prefs::close();
        engine::Log::removeSink(console);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

/// Watches start-up through the window loop: the first frame shown, and the
/// main menu ready (its first frame after its Start calls, shown). The
/// splash's waits are counted in game time, which in the window moves with
/// the wall clock: from the splash's first frame (its loader starts waiting
/// there) to the frame that asks for the menu.
struct StartupWatch {
    std::int64_t start = 0, firstShown = 0, menuShown = 0;
    double splashStart = 0, menuAsked = 0;
    int menuFrames = 0;

    /// Call after each frame is shown; true once the menu is ready.
    bool shown(long frame, const engine::Engine& e) {
        const std::int64_t t = nowNs();
        // A full-screen ad holds the game until it is closed: the player
        // closes the launch ad at once.
        if (platform::ads::localMobileAds().onScreen() > 0)
            platform::ads::localMobileAds().closeFullScreen();
        if (frame == 0) {
            firstShown = t;
            splashStart = engine::Time::time();
        }
        if (e.sceneIndex() == 1 && menuFrames < 2) {
            // The frame at whose end the menu loaded, then its first own frame.
            if (++menuFrames == 1) menuAsked = engine::Time::time();
            if (menuFrames == 2) menuShown = t;
        }
        return menuFrames >= 2;
    }
    double waits() const { return menuAsked - splashStart; }
    nlohmann::json json() const {
        return {{"first_frame_ms", static_cast<double>(firstShown - start) * kMs},
                {"menu_ready_ms", static_cast<double>(menuShown - start) * kMs},
                {"splash_waits_s", waits()},
                {"menu_ready_less_waits_ms",
                 static_cast<double>(menuShown - start) * kMs - waits() * 1e3}};
    }
};

constexpr long kGiveUp = 60 * 60;  // frames: a minute without reaching the goal

}  // namespace

int childStartup(std::int64_t startNs, const std::string& out) {
    Game g;
    StartupWatch watch;
    watch.start = startNs;
    app::WindowRun run;
    run.afterFrame = [&](long frame) { return !watch.shown(frame, g.engine) && frame < kGiveUp; };
    const int code = app::runWindow(g.engine, run);
    if (code != 0 || watch.menuFrames < 2) return code ? code : 1;
    write(out, watch.json());
    return 0;
}

int childWindow(double seconds, const std::string& out) {
    Game g;
    FrameClock clock;
    g.engine.addSystem(&clock);
    StartupWatch watch;
    watch.start = nowNs();
    bench::Driver driver(g.engine);

    // After the menu is ready: to the gameplay scene, drive, back to the
    // menu. A load's cost is the work of the frame at whose end the scene is
    // swapped and of the new scene's first frame, each from its start to its
    // swap: the pacing sleep between frames is not the load's.
    enum class Phase { Starting, ToGameplay, Driving, ToMenu, Done } phase = Phase::Starting;
    int loadFrames = 0;
    long driveUntil = 0;
    double toGameplay = 0, toMenu = 0;
    app::WindowRun run;
    run.afterFrame = [&](long frame) {
        const double busy = static_cast<double>(nowNs() - clock.started) * kMs;
        switch (phase) {
            case Phase::Starting:
                if (watch.shown(frame, g.engine)) {
                    engine::Prefs::setInt(keys::Level, 12);
                    engine::Prefs::setInt(keys::Weather, 1);
                    g.engine.loadScene(scene::Gameplay.index);
                    phase = Phase::ToGameplay;
                }
                break;
            case Phase::ToGameplay:
                toGameplay += busy;
                if (++loadFrames == 2) {
                    phase = Phase::Driving;
                    driveUntil = frame + static_cast<long>(seconds * 60);
                }
                break;
            case Phase::Driving:
                driver.steer();
                if (frame >= driveUntil) {
                    g.engine.loadScene(scene::MainMenu.index);
                    loadFrames = 0;
                    phase = Phase::ToMenu;
                }
                break;
            case Phase::ToMenu:
                toMenu += busy;
                if (++loadFrames == 2) phase = Phase::Done;
                break;
            case Phase::Done:
                break;
        }
        return phase != Phase::Done && frame < kGiveUp + static_cast<long>(seconds * 60);
    };
    const int code = app::runWindow(g.engine, run);
    g.engine.removeSystem(&clock);
    if (code != 0 || phase != Phase::Done) return code ? code : 1;
    nlohmann::json j = watch.json();
    j["to_gameplay_ms"] = toGameplay;
    j["to_menu_ms"] = toMenu;
    j["driven_m"] = driver.distance();
    write(out, j);
    return 0;
}

int childHeadless(double seconds, const std::string& out) {
    bench::World w;
    w.boot(1);
    w.frames(60);
    // The first load of the gameplay scene in the process: what a player
    // waits for the first time they enter a level.
    engine::Prefs::setInt(keys::Level, 12);
    engine::Prefs::setInt(keys::Weather, 1);
    const double t0 = bench::now();
    w.engine().loadScene(scene::Gameplay.index);
    w.frames(2);
    const double toGameplay = bench::now() - t0;
    if (w.engine().sceneIndex() != 2) return 1;
    bench::Driver driver(w.engine());
    for (long k = 0; k < static_cast<long>(seconds * 60); ++k) {
        driver.steer();
        w.engine().frame(1.0 / 60.0);
    }
    const double t1 = bench::now();
    w.engine().loadScene(scene::MainMenu.index);
    w.frames(2);
    const double toMenu = bench::now() - t1;
    if (w.engine().sceneIndex() != 1) return 1;
    write(out, {{"to_gameplay_ms", toGameplay * 1e3},
                {"to_menu_ms", toMenu * 1e3},
                {"driven_m", driver.distance()}});
    return 0;
}

}  // namespace probe
