// Runner commands that put fingers on the screen.
#include "app/runner.h"
#include "engine/input/input.h"

namespace runner {
namespace {

engine::Input& scriptInput(Runner& r) {
    return engine::Input::of(r.engine());
}

// Names match exactly, in lower case. `none` is not a phase: `touch` handles it before calling
// here, and any other word ends in a ScriptError.
engine::TouchPhase phaseNamed(const std::string& name) {
    if (name == "began") return engine::TouchPhase::Began;
    if (name == "moved") return engine::TouchPhase::Moved;
    if (name == "stationary") return engine::TouchPhase::Stationary;
    if (name == "ended") return engine::TouchPhase::Ended;
    if (name == "canceled" || name == "cancelled") return engine::TouchPhase::Canceled;
    throw ScriptError("unknown touch phase " + name);
}

const Command touch("touch", [](Runner& r, const std::vector<Word>& a) {
    const char* usage = "usage: touch ID PHASE DX DY [ui] | touch ID none";
    if (a.size() < 2 || !Runner::isNumber(a[0].text)) throw ScriptError(usage);
    // The cast drops any fraction, so an ID of 1.9 means finger 1.
    const int id = static_cast<int>(Runner::number(a[0]));
    // Tested before the four-word minimum, because lifting a finger takes no DX DY.
    if (a[1].text == "none") {
        scriptInput(r).lift(id);
        return;
    }
    if (a.size() < 4) throw ScriptError(usage);
    engine::Touch t;
    t.fingerId = id;
    t.phase = phaseNamed(a[1].text);
    t.deltaPosition = {static_cast<float>(Runner::number(a[2])),
                       static_cast<float>(Runner::number(a[3]))};
    if (a.size() > 4) {
        if (a[4].text != "ui") throw ScriptError(usage);
        t.overWidget = true;
    }
    // Handed over only after every word above is parsed, so a bad phase or a fifth word other than
    // `ui` throws before the input changes.
    scriptInput(r).hold(t);
});

}  // namespace
}  // namespace runner
