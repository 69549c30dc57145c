#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "app/window.h"
#include "app/window_ads.h"
#include "core/keys.h"
#include "engine/audio/sdl_audio.h"
#include "engine/input/input.h"
#include "engine/render/texture_warmup.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/system.h"
#include "engine/window/screen.h"
#include "engine/window/window.h"
#include "engine/window/window_input.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

/// The time a frame has in the window: the stored frame rate's (30 frames a
/// second saves a phone's battery), else 60.
double framePeriod() {
    return engine::Prefs::getInt(keys::FrameRate) == 30 ? 1.0 / 30.0 : kFrame;
}

}  // namespace

bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
        w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return false;
    width = w;
    height = h;
    return true;
}

int runWindow(engine::Engine& engine, const WindowRun& run) {
    const bool shooting = !run.screenshot.empty();
    engine::window::Options o;
    o.width = run.width;
    o.height = run.height;
    o.fullscreen = run.fullscreen && !shooting;
    o.hidden = shooting;
    o.vsync = !shooting;
    // A picture is made once, so it can afford smooth edges on any renderer.
    o.multisample = run.multisample >= 0 ? run.multisample : shooting ? 4 : -1;
    std::unique_ptr<engine::window::Window> window;
    std::unique_ptr<engine::window::Screen> screen;
    try {
        window = std::make_unique<engine::window::Window>(o);
        screen = std::make_unique<engine::window::Screen>(*window);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("The game cannot open its window: ") + e.what());
        return 1;
    }
    engine::window::WindowInput events(*window, engine::Input::of(engine));
    AdScreen ads;
    events.setFilter(&ads);
    screen->addOverlay(&ads);
    std::unique_ptr<engine::audio::SdlAudio> sound;
    if (run.sound && !shooting) sound = engine::audio::SdlAudio::open();
    if (!shooting) engine.useRealWallClock(true);

    // The splash starts the services every later scene relies on (the ad
    // service keeps itself alive), so a scene opened directly comes after it.
    if (run.scene != 0) engine.loadSceneNow(0);
    engine.loadSceneNow(run.scene);
    // The rest of the game's textures are made while the splash waits, not
    // when the scenes that use them load.
    engine::textures::prepareInBackground();
    auto last = Clock::now();
    auto next = last;
    double shown = 0;
    for (long frame = 0;; ++frame) {
        if (!events.poll()) break;
        events.endEvents();

        const auto now = Clock::now();
        double dt = shooting ? kFrame : std::chrono::duration<double>(now - last).count();
        last = now;
        // A phone pauses an app that an ad or another app covers; so does the
        // window (a picture's hidden window is not covered, only unseen).
        engine.setHeld(ads.fullScreenAd() || (events.hidden() && !shooting));
        engine.frame(dt);
        if (sound) sound->update();
        shown += dt;
        screen->draw(shown, static_cast<float>(dt), &events);

        if (shooting && frame + 1 >= run.frames) {
            auto pic = window->readPixels();
            return engine::window::writePng(*pic, run.screenshot) ? 0 : 1;
        }
        window->swap();
        if (run.afterFrame && !run.afterFrame(frame)) break;
        // Quit (the main menu's, the level menu's close button) ends the
        // app after the frame that asked, as closing the window does.
        if (engine::App::quitRequested()) break;
        if (!shooting) {
            // vsync paces most displays; the cap keeps fast ones (and ones
            // without vsync) from drawing more frames than the chosen rate.
            // Read each frame, so a change in the settings shows at once.
            next += std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(framePeriod()));
            const auto after = Clock::now();
            if (next > after)
                std::this_thread::sleep_until(next);
            else if (after - next > std::chrono::milliseconds(100))
                next = after;  // fell behind: don't race
        }
    }
    return 0;
}

}  // namespace app
