// `drive TAG|level [S]`: the autopilot drives the player vehicle through the
// physics (towards the first active object tagged TAG, the mission arrow's
// target with `arrow`, or through the current level with `level`) until it
// arrives, the level ends or S seconds (default 120) pass; and
// `expect near TARGET VALUE TOLERANCE` for what physics only gets close to.
#include <cmath>
#include <iomanip>
#include <sstream>

#include "app/autoplay.h"
#include "app/runner.h"

namespace runner {
namespace {

app::LevelPilot*& activePilot() {
    static app::LevelPilot* p = nullptr;
    return p;
}

const Command drive("drive", [](Runner& r, const std::vector<Word>& a) {
    if (a.empty() || a.size() > 2) throw ScriptError("usage: drive TAG|level [S]");
    const long limit = a.size() > 1 ? Runner::framesFor(a[1], "drive") : 120 * 60;
    if (r.notes().count("drive.hook") == 0) {
        r.notes()["drive.hook"] = "1";
        r.onFrame([] {
            if (app::LevelPilot* p = activePilot(); p && !p->tick()) activePilot() = nullptr;
        });
    }
    app::LevelPilot pilot(a[0].text);
    activePilot() = &pilot;
    // Off the controls however the drive ends (a quit ends it mid-way).
    struct Off {
        app::LevelPilot& pilot;
        ~Off() {
            activePilot() = nullptr;
            pilot.release();
        }
    } off{pilot};
    long n = 0;
    while (n < limit && activePilot() == &pilot) {
        r.frames(1);
        ++n;
    }
    std::ostringstream took;
    took << std::fixed << std::setprecision(2) << static_cast<double>(n) / 60.0;
    const std::string outcome = pilot.outcome().empty() ? "time up" : pilot.outcome();
    r.notes()["drive.outcome"] = outcome;
    r.out() << "runner: drive " << a[0].text << ": " << outcome << " after " << took.str()
            << " s\n";
});

const Expectation near("near", [](Runner& r, const std::vector<Word>& a) {
    if (a.size() != 3) throw ScriptError("usage: expect near TARGET VALUE TOLERANCE");
    Target t = r.resolve(a[0].text);
    if (!t.isField()) throw ScriptError(a[0].text + " is not a number");
    const double want = Runner::number(a[1]), tolerance = Runner::number(a[2]);
    double got = 0;
    try {
        got = engine::toFloat(t.field.get());
    } catch (const std::exception&) {
        throw ScriptError(a[0].text + " is not a number");
    }
    if (!(std::abs(got - want) <= tolerance))
        r.fail(a[0].text + " is " + engine::floatText(got) + ", expected " + a[1].text +
               " within " + a[2].text);
    r.pass();
});

}  // namespace
}  // namespace runner
