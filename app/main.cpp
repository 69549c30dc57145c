// tractor: the game. With no arguments it opens the splash; `script FILE`
// plays a scenario headless; see README for the rest.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/runner.h"
#include "app/window.h"
#include "engine/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/files.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/reachability.h"
#include "engine/services/web.h"
#include "platform/analytics/local_cloud.h"
#include "platform/vehicle/bullet_vehicle_package.h"
#include "scenes/scenes.h"

namespace {

struct Options {
    std::string script;
    std::string data;
    int scene = 0;
    bool headless = false;
    double seconds = 60;
    bool fullscreen = false;
    std::string screenshot;
    int frames = 90;
    std::string size;
    bool autoplay = false;
    int level = 0;
    int msaa = -1;
};

int usage() {
    std::cerr
        << "usage: tractor [--scene N] [--data DIR] [--headless [--seconds S]] [--fullscreen]\n"
           "               [--size WxH] [--msaa 0|2|4|8] [--screenshot FILE [--frames N]]\n"
           "       tractor script FILE [--data DIR]\n"
           "       tractor --autoplay [--level L] [--screenshot FILE]\n";
    return 2;
}

std::string freshTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tractor-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return {};
    return buf.data();
}

/// Points every service that keeps files at the data folder and opens the
/// saved progress there.
bool openDataFolder(const std::string& folder) {
    engine::Files::setDataFolder(folder);
    platform::setAnalyticsDataFolder(folder);
    if (!engine::ensureFolder(folder)) {
        engine::Log::error("Cannot make the data folder " + folder + "; progress will not be kept");
        return false;
    }
    return engine::Prefs::open(folder + "/progress.db");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&]() -> std::string {
            return i + 1 < args.size() ? args[++i] : std::string();
        };
        if (a == "script" && o.script.empty())
            o.script = next();
        else if (a == "--data")
            o.data = next();
        else if (a == "--scene")
            o.scene = std::atoi(next().c_str());
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--seconds")
            o.seconds = std::atof(next().c_str());
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--screenshot")
            o.screenshot = next();
        else if (a == "--frames")
            o.frames = std::atoi(next().c_str());
        else if (a == "--size")
            o.size = next();
        else if (a == "--msaa") {
            const std::string n = next();
            if (n != "0" && n != "2" && n != "4" && n != "8") return usage();
            o.msaa = std::atoi(n.c_str());
        } else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--level")
            o.level = std::atoi(next().c_str());
        else
            return usage();
    }

    engine::Engine engine;
    scenes::registerAll(engine);
    // The real physics and vehicle package, headless and in a window alike.
    platform::vehicle::installBulletVehicles(engine);

    if (o.autoplay) {
        // A level played by the autopilot on the virtual clock, as a scenario is.
        std::string folder = o.data.empty() ? freshTempFolder() : o.data;
        runner::Runner r(engine, std::cout, folder);
        openDataFolder(folder);
        const int code = app::runAutoplay(r, o.level, o.screenshot);
        engine::Prefs::close();
        if (o.data.empty()) std::filesystem::remove_all(folder);
        return code;
    }
    if (!o.script.empty()) {
        // A scenario is a fresh install unless it names a folder to keep.
        std::string folder = o.data.empty() ? freshTempFolder() : o.data;
        runner::Runner r(engine, std::cout, folder);
        openDataFolder(folder);
        int code = r.run(o.script);
        engine::Prefs::close();
        if (o.data.empty()) std::filesystem::remove_all(folder);
        return code;
    }

    int console = engine::Log::addSink([](engine::LogLevel level, std::string_view line) {
        (level == engine::LogLevel::Error ? std::cerr : std::cout) << line << std::endl;
    });
    std::string folder = o.data.empty() ? engine::defaultDataFolder("tractor") : o.data;
    openDataFolder(folder);
    // Playing for real: ask the machine whether it is online. Scenarios set it.
    engine::Reachability::useSystem();

    if (!o.headless) {
        // The game as players run it fetches the shipped promotion files;
        // every other run keeps its requests on this machine.
        engine::Web::setReach(engine::WebReach::Everywhere);
        app::WindowRun run;
        run.scene = o.scene;
        run.fullscreen = o.fullscreen;
        run.screenshot = o.screenshot;
        run.multisample = o.msaa;
        run.frames = o.frames > 0 ? o.frames : 1;
        if (!o.size.empty() && !app::parseSize(o.size, run.width, run.height)) return usage();
        const int code = app::runWindow(engine, run);
        engine::Prefs::close();
        engine::Log::removeSink(console);
        return code;
    }
    // As in the window: the splash starts the services later scenes rely on.
    if (o.scene != 0) engine.loadSceneNow(0);
    engine.loadSceneNow(o.scene);
    const long frames = static_cast<long>(o.seconds * 60);
    for (long f = 0; f < frames; ++f) engine.frame(1.0 / 60.0);
    engine::Prefs::close();
    engine::Log::removeSink(console);
    return 0;
}
