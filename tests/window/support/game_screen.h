#pragma once
// The game in a window from a fresh install, and the whole game in a hidden
// window with the splash played through so the services every other scene
// uses have started: tests that look at drawn menus and panels derive from
// the second.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/render/gl/ui_painter.h"
#include "engine/services/prefs.h"
#include "engine/ui/layout.h"
#include "engine/window/screen.h"
#include "engine/window/window.h"
#include "platform/ads/local_ads.h"
#include "scenes/scenes.h"
#include "window/support/display.h"

namespace window_test {

/// A test of the game on a display (skipped where there is none), started as
/// a fresh install: no saved progress, the local ad SDK as new.
class FreshInstall : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (!haveDisplay(&why)) GTEST_SKIP() << "no display: " << why;
        engine::Prefs::close();
        platform::ads::resetLocalAds();
    }
    void TearDown() override { engine::Prefs::close(); }
};

class GameScreen : public FreshInstall {
  protected:
    void SetUp() override {
        FreshInstall::SetUp();
        if (IsSkipped()) return;
        window_ = hiddenWindow();
        screen_ = std::make_unique<engine::window::Screen>(*window_);
        painter_ = std::make_unique<engine::gl::UiPainter>();
        scenes::registerAll(e_);
        e_.loadSceneNow(0);  // the splash starts the services the others use
        frames(200);
    }
    void TearDown() override {
        engine::ui::setSafeInsets({});
        FreshInstall::TearDown();
    }

    void frames(int n) {
        for (int k = 0; k < n; ++k) e_.frame(1.0 / 60.0);
    }

    engine::Engine e_;
    std::unique_ptr<engine::window::Window> window_;
    std::unique_ptr<engine::window::Screen> screen_;
    std::unique_ptr<engine::gl::UiPainter> painter_;
};

}  // namespace window_test
