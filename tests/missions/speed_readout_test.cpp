// The speed readout on the real level shows the speed the tractor has: once
// the pedal is up it falls with it, it does not climb on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/widgets.h"
#include "missions/support/real_level.h"

using missions_test::RealLevel;

namespace {

class SpeedReadout : public RealLevel {
  protected:
    int shown() {
        auto* o = e.find("SpeedReadout");
        return o ? std::stoi(o->getComponent<engine::Text>()->text) : -1;
    }
};

TEST_F(SpeedReadout, FallsWithTheSpeedOnceThePedalIsUp) {
    play(2);
    controls(0, 1);
    seconds(4);
    controls(0, 0);
    int last = shown();
    EXPECT_NEAR(last, speed() * 3.6f, 1.0f);
    for (int f = 0; f < 120; ++f) {
        e.frame(1.0 / 60.0);
        const int now = shown();
        EXPECT_LE(now, last) << "frame " << f << " after letting go";
        EXPECT_NEAR(now, std::abs(speed()) * 3.6f, 1.0f) << "frame " << f;
        last = now;
    }
}

}  // namespace
