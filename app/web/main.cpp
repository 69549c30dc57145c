// tractor in a browser page. The page (web/tractor_page.js) reads its
// address before the game starts, loads the saved progress from IndexedDB and
// passes what it found as arguments:
//   --data DIR [--scene N]             the game, its progress in DIR
//   script FILE [--data DIR]           a scenario, exactly as `tractor script`
// Both hand their frames to the browser's own main loop and return at once;
// the engine lives as long as the page.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/window.h"
#include "engine/engine.h"
#include "engine/services/durable.h"
#include "engine/services/files.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/reachability.h"
#include "engine/services/system.h"
#include "engine/services/web.h"
#include "platform/analytics/local_cloud.h"
#include "platform/vehicle/bullet_vehicle_package.h"
#include "scenes/scenes.h"

namespace {

bool openDataFolder(const std::string& folder) {
    engine::Files::setDataFolder(folder);
    platform::setAnalyticsDataFolder(folder);
    return engine::Prefs::open(folder + "/progress.db");
}

std::string freshTempFolder() {
    char pattern[] = "/tmp/tractor-XXXXXX";
    return mkdtemp(pattern) ? pattern : "/tmp/tractor";
}

/// A scenario played a few commands at a time in the browser's turns, so
/// the page stays alive and network answers can arrive between them.
struct ScriptRun {
    engine::Engine& engine;
    runner::Runner runner;
    ScriptRun(engine::Engine& e, const std::string& folder) : engine(e), runner(e, std::cout, folder) {}

    void tick() {
        const double until = emscripten_get_now() + 40;
        while (emscripten_get_now() < until) {
            if (auto code = runner.step()) {
                std::cout.flush();
                engine::Prefs::close();
                emscripten_cancel_main_loop();
                EM_ASM({ if (Module.tractorScriptDone) Module.tractorScriptDone($0); }, *code);
                return;
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string script, data;
    int scene = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        auto next = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : ""; };
        if (args[i] == "script")
            script = next();
        else if (args[i] == "--data")
            data = next();
        else if (args[i] == "--scene")
            scene = std::atoi(next().c_str());
    }

    auto* engine = new engine::Engine;
    scenes::registerAll(*engine);
    platform::vehicle::installBulletVehicles(*engine);

    if (!script.empty()) {
        std::ifstream in(script);
        std::stringstream text;
        text << in.rdbuf();
        const std::string folder = data.empty() ? freshTempFolder() : data;
        auto* run = new ScriptRun(*engine, folder);
        openDataFolder(folder);
        engine::durable::restorePending();
        run->runner.begin(text.str());
        emscripten_set_main_loop_arg([](void* r) { static_cast<ScriptRun*>(r)->tick(); }, run, 0,
                                     false);
        return 0;
    }

    engine::Log::addSink([](engine::LogLevel level, std::string_view line) {
        (level == engine::LogLevel::Error ? std::cerr : std::cout) << line << std::endl;
    });
    openDataFolder(data.empty() ? "/data/tractor" : data);
    if (const int n = engine::durable::restorePending())
        engine::Log::info("Saved progress: " + std::to_string(n) +
                          " value(s) the last visit wrote restored");
    engine::Reachability::useSystem();
    // The game as players run it fetches the shipped promotion files; a
    // scenario keeps its requests on this machine, as natively.
    engine::Web::setReach(engine::WebReach::Everywhere);
    engine::App::setLaunchBrowser(true);
    app::WindowRun run;
    run.scene = scene;
    return app::runWindow(*engine, run);
}
