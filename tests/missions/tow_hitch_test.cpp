// The towed car on the real tow level: it hangs on the end of the tow bar
// and a reverse at full lock cannot fold it into the tractor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "missions/game_play.h"
#include "missions/support/real_level.h"

using missions_test::RealLevel;

namespace {

class TowHitch : public RealLevel {
  protected:
    engine::GameObject& towCar() {
        auto& c = dynamic_cast<GamePlay&>(*e.findLive<MissionController>());
        return *c.JoinCars[0];
    }
    /// Nearest a point of the towed car's body comes to the tractor's rear
    /// wheels' centres, metres.
    float clearance() {
        engine::GameObject& tow = towCar();
        const auto* box = tow.getComponent<engine::Collider>();
        float nearest = 1e9f;
        for (const glm::vec3 wheel :
             {glm::vec3(-1.0f, 0.75f, -1.3f), glm::vec3(1.0f, 0.75f, -1.3f)}) {
            const glm::vec3 w =
                tow.transform().inverseTransformPoint(car().transform().transformPoint(wheel));
            const glm::vec3 lo = box->center - 0.5f * box->size,
                            hi = box->center + 0.5f * box->size;
            const glm::vec3 q = glm::clamp(w, lo, hi);
            nearest = std::min(nearest, glm::length(w - q));
        }
        return nearest;
    }
    /// Degrees between the tractor's heading and the towed car's.
    float angle() {
        const glm::vec3 a = car().transform().forward(), b = towCar().transform().forward();
        return glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    }
};

TEST_F(TowHitch, TheCarHangsOnTheEndOfTheBar) {
    play(1);
    e.findLive<GamePlay>()->InstExit();
    seconds(1);
    engine::GameObject* bar = e.find("join2");
    ASSERT_NE(bar, nullptr);
    // The bar's far end and the car's hitch are one point, at rest and on the move.
    auto gap = [&] {
        const glm::vec3 end = bar->transform().transformPoint({0, -0.5f, 0});  // along the bar
        const glm::vec3 end2 = bar->transform().transformPoint({0, 0.5f, 0});
        const glm::vec3 hitch =
            towCar().transform().transformPoint(towCar().getComponent<engine::Joint>()->anchor);
        return std::min(glm::length(end - hitch), glm::length(end2 - hitch));
    };
    EXPECT_LT(gap(), 0.1f);
    controls(0, 0.6f);
    seconds(4);
    EXPECT_GT(speed(), 3);
    EXPECT_LT(gap(), 0.15f);
    // And the car's front touches the bar's end: no gap to see.
    const auto* box = towCar().getComponent<engine::Collider>();
    const float front = box->center.z + 0.5f * box->size.z;
    EXPECT_NEAR(towCar().getComponent<engine::Joint>()->anchor.z, front, 0.1f);
}

TEST_F(TowHitch, AFullLockReverseNeverFoldsTheCarIntoTheTractor) {
    // Free on its ball, the car folded round to 98 degrees in 3 s of this and
    // into the rear wheels (174 degrees) within 8 s.
    for (float steer : {-1.0f, 1.0f}) {
        play(1);
        e.findLive<GamePlay>()->InstExit();
        seconds(0.5);
        float nearest = 1e9f, widest = 0, fastest = 0;
        for (int f = 0; f < 60 * 8; ++f) {
            controls(steer, 0, 1);
            e.frame(1.0 / 60.0);
            nearest = std::min(nearest, clearance());
            widest = std::max(widest, angle());
            fastest = std::min(fastest, speed());
        }
        EXPECT_LT(fastest, -1) << "it did reverse";
        EXPECT_LE(widest, 62) << "steer " << steer << ": the hitch stops it";
        // The rear wheels' radius is 0.75 m: the car stays well clear of them.
        EXPECT_GT(nearest, 1.5f) << "steer " << steer;
        engine::DriveControls::clearAll();
    }
}

}  // namespace
