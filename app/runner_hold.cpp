// `adpause yes|no`: from now on, while a full-screen ad of either network is
// on screen, the game's clock stands still (no game time, no physics, no
// countdown), as it does in the window and on a phone. Off by default, so
// scripts keep the timing they were written with.
#include "app/runner.h"
#include "platform/ads/local_ads.h"

namespace runner {
namespace {

const Command adpause("adpause", [](Runner& r, const std::vector<Word>& a) {
    if (a.size() != 1) throw ScriptError("usage: adpause yes|no");
    const bool on = Runner::boolean(a[0]);
    r.notes()["adpause"] = on ? "1" : "0";
    if (r.notes().count("adpause.hook") == 0) {
        r.notes()["adpause.hook"] = "1";
        r.onFrame([&r] {
            const bool covered = platform::ads::localMobileAds().onScreen() > 0 ||
                                 platform::ads::localAltAds().onScreen() > 0;
            r.engine().setHeld(r.notes()["adpause"] == "1" && covered);
        });
    }
    if (!on) r.engine().setHeld(false);
});

}  // namespace
}  // namespace runner
