// tractor: the game. With no arguments it opens the splash in a window;
// `script FILE` plays a scenario headless, `--autoplay` lets the autopilot
// play a level; `tractor --help` lists the rest.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/runner.h"
#include "app/window.h"
#include "core/constants.h"
#include "engine/audio/offline_audio.h"
#include "engine/engine.h"
#include "engine/services/data_folder.h"
#include "engine/services/files.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/reachability.h"
#include "engine/services/system.h"
#include "engine/services/web.h"
#include "platform/analytics/local_cloud.h"
#include "platform/vehicle/bullet_vehicle_package.h"
#include "scenes/gameplay_build.h"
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
    bool help = false;
};

constexpr const char* kUsage =
    "usage: tractor [--scene N] [--data DIR] [--fullscreen] [--size WxH] [--msaa 0|2|4|8]\n"
    "               [--screenshot FILE [--frames N]]      the game in a window\n"
    "       tractor --headless [--seconds S] [--scene N] [--data DIR]\n"
    "       tractor script FILE [--data DIR]              a scenario, headless\n"
    "       tractor --autoplay [--level L] [--screenshot FILE] [--data DIR]\n"
    "                                                     the autopilot plays a level\n"
    "       tractor --help\n"
    "\n"
    "  --scene N       open scene N: 0 splash, 1 main menu, 2 gameplay, 3 level select\n"
    "  --data DIR      keep the saved progress in DIR (default $XDG_DATA_HOME/tractor;\n"
    "                  a script or the autopilot uses a fresh folder unless DIR is given)\n"
    "  --fullscreen    the whole screen\n"
    "  --size WxH      window size (default 1280x720)\n"
    "  --msaa N        samples per pixel for smooth edges (default 4 with a GPU, 0 in software)\n"
    "  --screenshot F  draw --frames frames (default 90) off screen, write PNG F, quit;\n"
    "                  with --autoplay: pictures of the level on the way and at its end\n"
    "  --headless      no window, no sound: the virtual clock for --seconds (default 60)\n"
    "  --autoplay      the autopilot plays --level L (default 0) headless and says how it went\n"
    "\n"
    "Headless runs make no request outside this machine. Scenario commands: docs/scenarios.md.\n"
    "TRACTOR_RECORD_SOUND=FILE.wav: every run (window, headless, script, autopilot) writes\n"
    "the sound it mixes to FILE.wav as well (engine/README.md: its channels).\n";

int usageError(const std::string& what) {
    std::cerr << "tractor: " << what << "\n"
              << "run `tractor --help` for the usage\n";
    return 2;
}

std::optional<int> wholeNumber(const std::string& text) {
    int n = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, n);
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return n;
}

std::optional<double> decimal(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !(d == d)) return std::nullopt;  // trailing text, NaN
    return d;
}

/// Reads the argument at `i` (and the value after it, moving `i` past it)
/// into `o`; an error text names the bad argument.
std::optional<std::string> readArgument(const std::vector<std::string>& args, size_t& i,
                                        Options& o) {
    const std::string& a = args[i];
    std::string value;
    // The argument after `a`, which must be there and not be an option.
    auto next = [&](const char* what) -> std::optional<std::string> {
        if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1].size() > 2))
            return a + " needs " + what;
        value = args[++i];
        return std::nullopt;
    };
    auto number = [&](const char* what, int lo, int hi, int& into) -> std::optional<std::string> {
        if (auto e = next(what)) return e;
        const auto n = wholeNumber(value);
        if (!n || *n < lo || *n > hi) return a + " needs " + what + ", not '" + value + "'";
        into = *n;
        return std::nullopt;
    };
    std::optional<std::string> bad;
    if (a == "--help" || a == "-h") {
        o.help = true;
    } else if (a == "script") {
        if (!o.script.empty())
            return "one script at a time (script " + o.script + " and " + a + ")";
        bad = next("a FILE to play");
        o.script = value;
    } else if (a == "--data") {
        bad = next("a folder DIR");
        o.data = value;
    } else if (a == "--scene") {
        bad = number("a scene number (0 splash, 1 main menu, 2 gameplay, 3 level select)", 0, 1000,
                     o.scene);
    } else if (a == "--headless") {
        o.headless = true;
    } else if (a == "--seconds") {
        if ((bad = next("a number of seconds"))) return bad;
        const auto s = decimal(value);
        if (!s || *s <= 0 || *s > 86400)
            return a + " needs seconds above 0 (a day at most), not '" + value + "'";
        o.seconds = *s;
    } else if (a == "--fullscreen") {
        o.fullscreen = true;
    } else if (a == "--screenshot") {
        bad = next("a FILE to write the picture to");
        o.screenshot = value;
    } else if (a == "--frames") {
        bad = number("a number of frames from 1 to 100000", 1, 100000, o.frames);
    } else if (a == "--size") {
        if ((bad = next("a size WxH"))) return bad;
        int w = 0, h = 0;
        if (!app::parseSize(value, w, h))
            return a + " needs a size WxH such as 1280x720, not '" + value + "'";
        o.size = value;
    } else if (a == "--msaa") {
        if ((bad = next("0, 2, 4 or 8"))) return bad;
        if (value != "0" && value != "2" && value != "4" && value != "8")
            return a + " needs 0, 2, 4 or 8, not '" + value + "'";
        o.msaa = *wholeNumber(value);
    } else if (a == "--autoplay") {
        o.autoplay = true;
    } else if (a == "--level") {
        const int last = kLastLevel;
        bad = number(("a level from 0 to " + std::to_string(last)).c_str(), 0, last, o.level);
    } else {
        return "unknown argument '" + a + "'";
    }
    return bad;
}

/// What each way of running takes; anything else would be ignored unsaid.
std::optional<std::string> checkMode(const std::vector<std::string>& args, const Options& o) {
    const char* mode = !o.script.empty() ? "script"
                       : o.autoplay      ? "--autoplay"
                       : o.headless      ? "--headless"
                                         : nullptr;
    auto given = [&](const char* option) {
        return std::find(args.begin(), args.end(), option) != args.end();
    };
    auto takes = [&](const char* option) {
        static const std::map<std::string, std::vector<std::string>> kTaken = {
            {"script", {"--data"}},
            {"--autoplay", {"--data", "--level", "--screenshot"}},
            {"--headless", {"--data", "--scene", "--seconds"}},
            {"",
             {"--data", "--scene", "--fullscreen", "--size", "--msaa", "--screenshot", "--frames"}},
        };
        const auto& list = kTaken.at(mode ? mode : "");
        return std::find(list.begin(), list.end(), option) != list.end();
    };
    if (!o.script.empty() && o.autoplay) return "script and --autoplay: one at a time";
    for (const char* option : {"--headless", "--autoplay"})
        if (mode && given(option) && mode != std::string(option))
            return std::string(mode) + " runs headless on its own; leave out " + option;
    for (const char* option : {"--data", "--scene", "--seconds", "--fullscreen", "--size", "--msaa",
                               "--screenshot", "--frames", "--level"})
        if (given(option) && !takes(option))
            return std::string(option) + " does not go with " +
                   (mode ? mode : std::string("the window game"));
    if (given("--frames") && o.screenshot.empty()) return "--frames goes with --screenshot";
    return std::nullopt;
}

/// Reads the command line into `o`; an error text names the bad argument.
std::optional<std::string> parse(const std::vector<std::string>& args, Options& o) {
    for (size_t i = 0; i < args.size(); ++i)
        if (auto bad = readArgument(args, i, o)) return bad;
    if (o.help) return std::nullopt;
    return checkMode(args, o);
}

bool haveDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // An explicit SDL video driver (a console's kmsdrm, say) is tried as asked.
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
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

/// A level played by the autopilot, or a scenario, on the virtual clock: a
/// fresh install unless a folder to keep is named.
int playUnattended(engine::Engine& engine, const Options& o) {
    const std::string folder = o.data.empty() ? freshTempFolder() : o.data;
    runner::Runner r(engine, std::cout, folder);
    openDataFolder(folder);
    const int code = o.autoplay ? app::runAutoplay(r, o.level, o.screenshot) : r.run(o.script);
    engine::Prefs::close();
    if (o.data.empty()) std::filesystem::remove_all(folder);
    return code;
}

int playInWindow(engine::Engine& engine, const Options& o) {
    // The game as players run it fetches the shipped promotion files;
    // every other run keeps its requests on this machine.
    engine::Web::setReach(engine::WebReach::Everywhere);
    app::WindowRun run;
    run.scene = o.scene;
    run.fullscreen = o.fullscreen;
    run.screenshot = o.screenshot;
    run.multisample = o.msaa;
    run.frames = o.frames;
    if (!o.size.empty()) app::parseSize(o.size, run.width, run.height);
    return app::runWindow(engine, run);
}

int playHeadless(engine::Engine& engine, const Options& o) {
    // As in the window: the splash starts the services later scenes rely on.
    if (o.scene != 0) engine.loadSceneNow(0);
    engine.loadSceneNow(o.scene);
    const long frames = static_cast<long>(o.seconds * 60);
    for (long f = 0; f < frames && !engine::App::quitRequested(); ++f) engine.frame(1.0 / 60.0);
    return 0;
}

/// The game on the player's own progress, in a window or headless: its log
/// on the console, its data folder the player's unless one is named.
int play(engine::Engine& engine, const Options& o, bool window) {
    const int console = engine::Log::addSink([](engine::LogLevel level, std::string_view line) {
        (level == engine::LogLevel::Error ? std::cerr : std::cout) << line << std::endl;
    });
    openDataFolder(o.data.empty() ? engine::defaultDataFolder("tractor") : o.data);
    // Playing for real: ask the machine whether it is online. Scenarios set it.
    engine::Reachability::useSystem();
    const int code = window ? playInWindow(engine, o) : playHeadless(engine, o);
    engine::Prefs::close();
    engine::Log::removeSink(console);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // Every line leaves as it is written, through a pipe too: a run that
    // crashes or is killed keeps everything it printed before.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

    Options o;
    if (auto error = parse(std::vector<std::string>(argv + 1, argv + argc), o))
        return usageError(*error);
    if (o.help) {
        std::cout << kUsage;
        return 0;
    }
    engine::Engine engine;
    scenes::registerAll(engine);
    if (!engine.hasScene(o.scene))
        return usageError(
            "--scene needs a scene number (0 splash, 1 main menu, 2 gameplay, 3 "
            "level select), not '" +
            std::to_string(o.scene) + "'");
    const bool window = o.script.empty() && !o.autoplay && !o.headless;
    if (window && !haveDisplay()) {
        std::cerr << "tractor: no display to open the game's window on (DISPLAY is not set); "
                     "play headless with `tractor --autoplay` or `tractor script FILE`, or in a "
                     "virtual display: xvfb-run -s '-screen 0 1280x720x24' tractor\n";
        return 1;
    }
    // The real physics and vehicle package, headless and in a window alike.
    platform::vehicle::installBulletVehicles(engine);
    // Without a window there is no device; the sound is still mixed if asked to be recorded.
    std::unique_ptr<engine::audio::OfflineAudio> recording;
    if (const auto path = engine::audio::recordingPathFromEnvironment(); !window && !path.empty())
        recording = engine::audio::OfflineAudio::open(engine, path);
    if (o.autoplay || !o.script.empty()) return playUnattended(engine, o);
    return play(engine, o, window);
}
