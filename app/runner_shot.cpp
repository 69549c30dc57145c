// `shot FILE [WxH]`: a picture of the current frame, drawn in a hidden window
// (a display or Xvfb is needed; nothing opens until the first shot).
#include <memory>

#include "app/runner.h"
#include "app/window.h"
#include "app/window_ads.h"
#include "engine/time/time.h"
#include "engine/window/screen.h"
#include "engine/window/window.h"

namespace runner {
namespace {

// The ads a picture shows: it listens from the start so it knows what is on
// screen, and never answers for the player.
app::AdScreen& ads() {
    static app::AdScreen screen(false);
    return screen;
}
const bool listening = (ads(), true);

struct Camera {
    std::unique_ptr<engine::window::Window> window;
    std::unique_ptr<engine::window::Screen> screen;
};

// One hidden window for the whole run; each picture is drawn off screen at
// the size asked for.
const Command shot("shot", [](Runner& r, const std::vector<Word>& a) {
    if (a.empty() || a.size() > 2) throw ScriptError("usage: shot FILE [WxH]");
    int w = 1280, h = 720;
    if (a.size() == 2 && !app::parseSize(a[1].text, w, h))
        throw ScriptError("shot: bad size " + a[1].text);
    static Camera cam;
    std::shared_ptr<engine::Picture> pic;
    try {
        if (!cam.window) {
            engine::window::Options o;
            o.width = 320;
            o.height = 180;
            o.hidden = true;
            o.vsync = false;
            o.resizable = false;
            cam.window = std::make_unique<engine::window::Window>(o);
            cam.screen = std::make_unique<engine::window::Screen>(*cam.window);
            cam.screen->addOverlay(&ads());
        }
        engine::window::Offscreen target(w, h);
        target.bind();
        cam.screen->draw({w, h}, engine::Time::realtime(), 1.0f / 60.0f, nullptr);
        target.unbind();
        pic = target.readPixels();
    } catch (const std::exception& e) {
        if (!cam.screen) cam.window.reset();
        r.fail(std::string("shot ") + a[0].text + ": " + e.what());
    }
    if (!engine::window::writePng(*pic, a[0].text))
        r.fail("shot " + a[0].text + ": cannot write the file");
    r.out() << "runner: shot " << a[0].text << "\n";
});

}  // namespace
}  // namespace runner
