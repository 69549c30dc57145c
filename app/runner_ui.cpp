// Runner commands that act on widgets as a finger would.
#include "app/runner.h"
#include "engine/ui/widgets.h"

namespace runner {
namespace {

// A missing target word or button component throws ScriptError, while a target in the wrong state
// goes to r.fail, with a separate check for each state so the message names the cause.
const Command tap("tap", [](Runner& r, const std::vector<Word>& a) {
    if (a.empty()) throw ScriptError("usage: tap TARGET");
    engine::GameObject& o = r.object(a[0].text);
    auto* b = o.getComponent<engine::Button>();
    if (!b) throw ScriptError(a[0].text + " has no button");
    if (!o.activeInHierarchy()) r.fail("tap " + a[0].text + ": not active");
    if (!b->enabled()) r.fail("tap " + a[0].text + ": button not enabled");
    if (!b->interactable) r.fail("tap " + a[0].text + ": button not interactable");
    // The object gets a full down and up before click() runs on its button.
    engine::ui::pointerDown(o);
    engine::ui::pointerUp(o);
    b->click();
});

const Command slide("slide", [](Runner& r, const std::vector<Word>& a) {
    if (a.size() < 2) throw ScriptError("usage: slide TARGET VALUE");
    engine::GameObject& o = r.object(a[0].text);
    auto* s = o.getComponent<engine::Slider>();
    if (!s) throw ScriptError(a[0].text + " has no slider");
    if (!o.activeInHierarchy()) r.fail("slide " + a[0].text + ": not active");
    if (!s->interactable || !s->enabled()) r.fail("slide " + a[0].text + ": slider not usable");
    // The value is set directly, with no pointer events, and no range is checked here.
    s->setValue(static_cast<float>(Runner::number(a[1])));
});

// Sends only the down half of a touch, so a script can run other commands before release sends the
// up half.
const Command press("press", [](Runner& r, const std::vector<Word>& a) {
    if (a.empty()) throw ScriptError("usage: press TARGET");
    engine::GameObject& o = r.object(a[0].text);
    if (!engine::ui::pointerDown(o)) r.fail("press " + a[0].text + ": not active");
});

// Nothing here remembers what press touched, so the script must name the target again.
const Command release("release", [](Runner& r, const std::vector<Word>& a) {
    if (a.empty()) throw ScriptError("usage: release TARGET");
    engine::GameObject& o = r.object(a[0].text);
    if (!engine::ui::pointerUp(o)) r.fail("release " + a[0].text + ": not active");
});

}  // namespace
}  // namespace runner
