// `key escape|enter|tab`: the key as the window hands it to the game's
// widgets on a 1280 x 720 screen (Esc, or a phone's back gesture, presses the
// panel's back or close control; Enter the focused widget; Tab moves the
// focus). The game's driving keys are the drive controls' business.
#include "app/runner.h"
#include "engine/ui/focus.h"

namespace runner {
namespace {

engine::ui::KeyboardFocus& focus() {
    static engine::ui::KeyboardFocus f;
    return f;
}

const Command key("key", [](Runner& r, const std::vector<Word>& a) {
    if (a.size() != 1) throw ScriptError("usage: key escape|enter|tab");
    const glm::vec2 screen(1280, 720);
    const std::string& k = a[0].text;
    if (k == "escape") {
        if (!engine::ui::KeyboardFocus::escape(screen))
            r.out() << "runner: key escape: nothing to press\n";
    } else if (k == "enter") {
        focus().activate(screen);
    } else if (k == "tab") {
        focus().move(engine::ui::KeyboardFocus::Move::Next, screen);
    } else {
        throw ScriptError("usage: key escape|enter|tab");
    }
});

}  // namespace
}  // namespace runner
