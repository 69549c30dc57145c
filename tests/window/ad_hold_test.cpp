// The window's frame loop while a full-screen ad covers the game: the game's
// clock stands still, as a phone pauses an app meanwhile, and runs on once
// the ad is closed.
#include <gtest/gtest.h>

#include "app/window.h"
#include "engine/engine.h"
#include "engine/time/time.h"
#include "platform/ads/local_ads.h"
#include "platform/vehicle/bullet_vehicle_package.h"
#include "scenes/scenes.h"
#include "window/support/game_screen.h"

namespace {

class WindowAdHold : public window_test::FreshInstall {};

TEST_F(WindowAdHold, AFullScreenAdHoldsTheGamesClockUntilItCloses) {
    engine::Engine e;
    scenes::registerAll(e);
    platform::vehicle::installBulletVehicles(e);

    // The splash asks for the app-open ad 1.5 s after launch.
    double adSince = -1, gameAtAd = 0, gameAtClose = -1, realAtClose = 0;
    bool heldWhileShown = true;
    app::WindowRun run;
    run.width = 640;
    run.height = 360;
    run.sound = false;
    run.afterFrame = [&](long frame) {
        const double real = engine::Time::realtime(), game = engine::Time::time();
        if (frame > 60 * 20) return false;  // never came
        auto& ads = platform::ads::localMobileAds();
        if (gameAtClose < 0 && ads.onScreen() > 0) {
            if (adSince < 0) {
                adSince = real;
                gameAtAd = game;
            }
            heldWhileShown = heldWhileShown && game - gameAtAd < 0.02;
            if (real - adSince > 1.5) {
                ads.closeFullScreen();
                gameAtClose = game;
                realAtClose = real;
            }
        }
        return gameAtClose < 0 || real - realAtClose < 1.0;
    };
    ASSERT_EQ(app::runWindow(e, run), 0);
    ASSERT_GE(adSince, 0) << "the app-open ad never showed";
    EXPECT_TRUE(heldWhileShown) << "game time passed behind the ad";
    EXPECT_GT(engine::Time::time() - gameAtClose, 0.8) << "and runs again once it is closed";
    EXPECT_EQ(engine::Engine::current().held(), false);
    platform::vehicle::setVehiclePackage(nullptr);
}

}  // namespace
