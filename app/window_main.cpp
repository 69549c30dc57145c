#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/services/prefs.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
#endif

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

namespace {

/// Everything a game in a window holds, and one turn of its loop: the same
/// frame whether the desktop loop or the browser's own main loop calls it.
struct WindowSession {
    engine::Engine& engine;
    WindowRun run;
    bool shooting = false;
    std::unique_ptr<engine::window::Window> window;
    std::unique_ptr<engine::window::Screen> screen;
    std::unique_ptr<engine::window::WindowInput> events;
    AdScreen ads;
    std::unique_ptr<engine::audio::SdlAudio> sound;
    Clock::time_point last;
    double shown = 0;
    long frame = 0;
    int exitCode = 0;
    double lastEngineMs = 0;  ///< main-thread time of the last engine frame

    WindowSession(engine::Engine& e, const WindowRun& r) : engine(e), run(r) {}

    /// Opens the window and loads the first scene; false (with an error
    /// line) when no window can be opened.
    bool open() {
        shooting = !run.screenshot.empty();
        engine::window::Options o;
        o.width = run.width;
        o.height = run.height;
        o.fullscreen = run.fullscreen && !shooting;
        o.hidden = shooting;
        o.vsync = !shooting;
        // A picture is made once, so it can afford smooth edges on any renderer.
        o.multisample = run.multisample >= 0 ? run.multisample : shooting ? 4 : -1;
        try {
            window = std::make_unique<engine::window::Window>(o);
            screen = std::make_unique<engine::window::Screen>(*window);
        } catch (const std::exception& e) {
            engine::Log::error(std::string("The game cannot open its window: ") + e.what());
            return false;
        }
        events = std::make_unique<engine::window::WindowInput>(*window, engine::Input::of(engine));
        events->setFilter(&ads);
        screen->addOverlay(&ads);
        if (run.sound && !shooting) sound = engine::audio::SdlAudio::open();
        if (!shooting) engine.useRealWallClock(true);

        // The splash starts the services every later scene relies on (the ad
        // service keeps itself alive), so a scene opened directly comes after it.
        if (run.scene != 0) engine.loadSceneNow(0);
        engine.loadSceneNow(run.scene);
        // The rest of the game's textures are made while the splash waits, not
        // when the scenes that use them load.
        engine::textures::prepareInBackground();
        last = Clock::now();
        return true;
    }

    /// One frame: input, the engine's frame, sound, drawing, the swap.
    /// False once the run is over (exitCode says how).
    bool step() {
        if (!events->poll()) return false;
        events->endEvents();

        const auto now = Clock::now();
        double dt = shooting ? kFrame : std::chrono::duration<double>(now - last).count();
        last = now;
        // A phone pauses an app that an ad or another app covers; so does the
        // window (a picture's hidden window is not covered, only unseen).
        engine.setHeld(ads.fullScreenAd() || (events->hidden() && !shooting));
        const auto before = Clock::now();
        engine.frame(dt);
        lastEngineMs = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        if (sound) sound->update();
        shown += dt;
        screen->draw(shown, static_cast<float>(dt), events.get());

        if (shooting && frame + 1 >= run.frames) {
            auto pic = window->readPixels();
            exitCode = engine::window::writePng(*pic, run.screenshot) ? 0 : 1;
            return false;
        }
        window->swap();
        const long shownFrame = frame++;
        if (run.afterFrame && !run.afterFrame(shownFrame)) return false;
        // Quit (the main menu's, the level menu's close button) ends the
        // app after the frame that asked, as closing the window does.
        return !engine::App::quitRequested();
    }
};

}  // namespace

#ifdef __EMSCRIPTEN__

namespace {

/// The page's side of a session: the canvas at the device's pixel ratio
/// times a resolution scale that keeps the frame rate, the page hidden as
/// the app paused, the browser's tilt and safe-area insets, and the figures
/// a benchmark reads (engine frame and whole frame times, first frames).
struct Page {
    WindowSession* session = nullptr;
    bool hidden = false;
    double scale = 1;                 ///< of the device pixel ratio
    double slowSince = -1, fastSince = -1;
    double frameAverage = 0;          ///< ms, smoothed
    int lastScene = -1;

    void fitCanvas() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size("#canvas", &cssW, &cssH);
        const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio() * scale);
        const int w = std::max(1, static_cast<int>(cssW * ratio + 0.5));
        const int h = std::max(1, static_cast<int>(cssH * ratio + 0.5));
        int cw = 0, ch = 0;
        emscripten_get_canvas_element_size("#canvas", &cw, &ch);
        if (cw != w || ch != h) emscripten_set_canvas_element_size("#canvas", w, h);
    }

    /// Below 45 frames a second for 2 s: draw fewer pixels (down to one per
    /// CSS pixel); above 57 for 5 s: more again, up to the full ratio.
    void adjustScale(double frameMs, double now) {
        frameAverage = frameAverage == 0 ? frameMs : frameAverage * 0.9 + frameMs * 0.1;
        const double low = 1 / std::max(1.0, emscripten_get_device_pixel_ratio());
        if (frameAverage > 1000.0 / 45 && scale > low) {
            if (slowSince < 0) slowSince = now;
            if (now - slowSince > 2000) scale = std::max(low, scale * 0.8), slowSince = -1;
        } else {
            slowSince = -1;
        }
        if (frameAverage < 1000.0 / 57 && scale < 1) {
            if (fastSince < 0) fastSince = now;
            if (now - fastSince > 5000) scale = std::min(1.0, scale * 1.25), fastSince = -1;
        } else {
            fastSince = -1;
        }
    }

    double lastStart = 0;

    void frame() {
        if (hidden) return;
        // The browser calls once a display refresh; the stored frame rate
        // (30 saves a phone's battery) lets every other call pass.
        const double start = emscripten_get_now();
        if (start - lastStart < framePeriod() * 1000 - 4) return;
        lastStart = start;
        fitCanvas();
        const bool going = session->step();
        const double end = emscripten_get_now();
        const int scene = session->engine.scene() ? session->engine.scene()->index() : -1;
        EM_ASM({ if (Module.tractorFrame) Module.tractorFrame($0, $1, $2); }, end - start,
               session->lastEngineMs, scene);
        adjustScale(end - start, end);
        lastScene = scene;
        if (!going) emscripten_cancel_main_loop();
    }

    void setHidden(bool h) {
        if (h == hidden) return;
        hidden = h;
        if (h) {
            emscripten_pause_main_loop();
        } else {
            // No frame counts the time away: the game carries on where it
            // stopped, as an app brought back to the front does.
            session->last = Clock::now();
            emscripten_resume_main_loop();
        }
        if (session->sound) session->sound->pause(h);
    }
};

Page* page = nullptr;

}  // namespace

extern "C" {
/// The page went to the background (1) or came back (0).
EMSCRIPTEN_KEEPALIVE void tractor_page_hidden(int hidden) {
    if (page) page->setHidden(hidden != 0);
}
/// The browser's tilt, as an accelerometer reads it: g units, screen axes.
EMSCRIPTEN_KEEPALIVE void tractor_set_tilt(float x, float y, float z) {
    engine::window::WindowInput::setDeviceTilt(glm::vec3(x, y, z));
}
/// What the page's tests and benchmark ask of the running game, as text:
///   "rect NAME"  the first active object NAME's rectangle in CSS pixels from
///                the top-left corner, "x y width height" ("" if none)
///   "text NAME"  the text of that object's Text ("" if none)
///   "scene"      the current scene's build index
///   "prefs KEY"  the saved integer under KEY
///   "ad NAME"    the rectangle of the ad overlay's control NAME ("close",
///                "skip", ...), as "rect" gives it
EMSCRIPTEN_KEEPALIVE const char* tractor_query(const char* question) {
    static std::string answer;
    answer.clear();
    if (!page) return answer.c_str();
    const std::string q = question;
    engine::Engine& e = page->session->engine;
    if (q == "scene") {
        answer = std::to_string(e.scene() ? e.scene()->index() : -1);
        return answer.c_str();
    }
    const auto blank = q.find(' ');
    if (blank == std::string::npos) return answer.c_str();
    if (q.rfind("prefs ", 0) == 0) {
        answer = std::to_string(engine::Prefs::getInt(q.substr(blank + 1)));
        return answer.c_str();
    }
    const glm::vec2 size(page->session->window->drawableSize());
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    const float k = cssW > 0 ? static_cast<float>(size.x / cssW) : 1.0f;
    auto css = [&](const engine::ui::Rect& r) {
        return std::to_string(r.min.x / k) + " " + std::to_string((size.y - r.max.y) / k) + " " +
               std::to_string(r.size().x / k) + " " + std::to_string(r.size().y / k);
    };
    if (q.rfind("ad ", 0) == 0) {
        for (const auto& c : page->session->ads.controls(size))
            if (c.name == q.substr(blank + 1)) answer = css(c.rect);
        return answer.c_str();
    }
    engine::GameObject* o = e.find(q.substr(blank + 1));
    if (!o) return answer.c_str();
    if (q.rfind("rect ", 0) == 0) {
        answer = css(engine::ui::screenRect(*o, size));
    } else if (q.rfind("text ", 0) == 0) {
        if (auto* t = o->getComponent<engine::Text>()) answer = t->text;
    }
    return answer.c_str();
}
/// The browser's safe-area insets in canvas pixels.
EMSCRIPTEN_KEEPALIVE void tractor_set_insets(float left, float right, float top, float bottom) {
    engine::ui::setDisplayInsets({left, right, top, bottom});
}
}

int runWindow(engine::Engine& engine, const WindowRun& run) {
    // The browser paces the frames (one per display refresh) and keeps the
    // page responsive between them; the session lives as long as the page.
    auto* session = new WindowSession(engine, run);
    if (!session->open()) return 1;
    page = new Page;
    page->session = session;
    emscripten_set_main_loop_arg([](void* p) { static_cast<Page*>(p)->frame(); }, page, 0, false);
    return 0;
}

#else

int runWindow(engine::Engine& engine, const WindowRun& run) {
    WindowSession session(engine, run);
    if (!session.open()) return 1;
    auto next = Clock::now();
    while (session.step()) {
        if (!session.shooting) {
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
    return session.exitCode;
}

#endif

}  // namespace app
