// The cargo on the bed of the real tractor, driven on the real level: kept
// through a full-lock turn at a cruising speed, lost in one at the top speed,
// and a drop ends the level wherever the piece comes down.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/widgets.h"
#include "missions/cargo_watch.h"
#include "missions/game_play1.h"
#include "missions/level_fail.h"
#include "missions/support/real_level.h"

using missions_test::RealLevel;

namespace {

constexpr float kCruiseKmh = 35;  // a good way below the Farm Hand's 44 km/h
constexpr int kPieces = 7;

class CargoSeat : public RealLevel {
  protected:
    GamePlay1& level0(int piece) {
        play(0);
        auto& c = dynamic_cast<GamePlay1&>(*e.findLive<MissionController>());
        for (auto* o : c.Cargo) o->setActive(false);
        c.Cargo[static_cast<std::size_t>(piece)]->setActive(true);
        seconds(1);
        return c;
    }
    CargoWatch& watch() { return *CargoWatch::active(); }
    /// Up to `kmh` (0: flat out) on the straight, then a right turn at full
    /// lock until the heading has turned 90 degrees; then straight on.
    void turnAt(float kmh) {
        auto foot = [&] { return kmh > 0 ? holding(kmh / 3.6f) : 1.0f; };
        for (int f = 0; f < 60 * 6; ++f) {
            controls(0, foot());
            e.frame(1.0 / 60.0);
        }
        const float start = heading();
        slid = 0;
        for (int f = 0; f < 60 * 10; ++f) {
            float turned = heading() - start;
            if (turned < -180) turned += 360;
            if (turned >= 90) break;
            controls(1, foot());
            e.frame(1.0 / 60.0);
            if (CargoWatch::active()) slid = std::max(slid, watch().slid());
            if (auto* w = e.find("CargoWarning"))
                warned = warned || !w->getComponent<engine::Text>()->text.empty();
        }
        controls(0, foot());
        seconds(2);
    }
    float slid = 0;
    bool warned = false;
};

TEST_F(CargoSeat, EveryPieceStaysThroughAFullLockTurnAtCruisingSpeed) {
    for (int k = 0; k < kPieces; ++k) {
        GamePlay1& c = level0(k);
        turnAt(kCruiseKmh);
        EXPECT_FALSE(watch().dropped()) << "piece " << k;
        EXPECT_LT(slid, 0.3f) << "piece " << k << " hardly moves";
        EXPECT_TRUE(c.fail) << "piece " << k << ": the level goes on";
    }
}

TEST_F(CargoSeat, EveryPieceIsLostInAFullLockTurnAtTopSpeedAndTheLevelSaysSo) {
    for (int k = 0; k < kPieces; ++k) {
        GamePlay1& c = level0(k);
        turnAt(0);
        EXPECT_TRUE(watch().dropped()) << "piece " << k;
        EXPECT_FALSE(c.fail) << "piece " << k << ": the level is lost";
        seconds(3);
        ASSERT_NE(c.ReasonText, nullptr);
        EXPECT_EQ(c.ReasonText->text, "CARGO LOST") << "piece " << k;
        EXPECT_TRUE(c.LevelFailPanel->activeInHierarchy());
    }
}

TEST_F(CargoSeat, ASlidingPieceIsShownSlippingBeforeItFalls) {
    // A crate in a turn a little past what it holds slides without falling.
    GamePlay1& c = level0(0);
    turnAt(40);
    EXPECT_GE(slid, watch().slipAt);
    EXPECT_TRUE(warned) << "the driver is told";
    EXPECT_FALSE(watch().dropped());
    EXPECT_TRUE(c.fail) << "and it is still on the bed";
}

TEST_F(CargoSeat, TheLoadStaysOnTheBedWhenTheLevelEndsAtSpeed) {
    // Completing stops the tractor dead; the piece must not fly on off the bed.
    GamePlay1& c = level0(1);
    for (int f = 0; f < 60 * 4; ++f) {
        controls(0, holding(30 / 3.6f));
        e.frame(1.0 / 60.0);
    }
    ASSERT_GT(speed(), 7);
    c.OnLevelComplete();
    seconds(3);
    EXPECT_FALSE(watch().dropped());
    EXPECT_LT(watch().slid(), 0.3f);
    EXPECT_TRUE(e.find("CargoWarning")->getComponent<engine::Text>()->text.empty());
}

TEST_F(CargoSeat, ADropEndsTheLevelWhereNoLevelFailStands) {
    // The ground the level lays out for drops is not everywhere a piece can
    // land: without it, a piece thrown off still loses the level.
    GamePlay1& c = level0(2);
    for (auto* d : e.all<LevelFail>()) d->setEnabled(false);
    turnAt(0);
    EXPECT_TRUE(watch().dropped());
    EXPECT_FALSE(c.fail);
    EXPECT_FALSE(GamePlay1::CargoFail) << "one drop, one failure";
}

TEST_F(CargoSeat, ATimeOutWithTheCargoOnTheBedSaysTheTimeIsUp) {
    GamePlay1& c = level0(0);
    c.LevelTime = 1;
    seconds(5);
    EXPECT_FALSE(watch().dropped());
    EXPECT_EQ(c.ReasonText->text, "TIME UP");
    EXPECT_TRUE(c.LevelFailPanel->activeInHierarchy());
}

}  // namespace
