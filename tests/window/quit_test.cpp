// Quit in the window: a click on the main menu's Quit or on the level
// menu's close button ends the window loop by itself, as closing the window
// does, and the run returns 0.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/window.h"
#include "engine/engine.h"
#include "engine/services/system.h"
#include "engine/ui/layout.h"
#include "scenes/scenes.h"
#include "window/support/game_screen.h"

namespace {

class QuitTest : public window_test::FreshInstall, public ::testing::WithParamInterface<int> {};

void click(glm::vec2 screen, int height) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = static_cast<Sint32>(screen.x);
        ev.button.y = static_cast<Sint32>(static_cast<float>(height) - screen.y);  // y down
        ev.button.clicks = 1;
        SDL_PushEvent(&ev);
    }
}

TEST_P(QuitTest, AClickOnQuitEndsTheWindowLoop) {
    engine::Engine e;
    scenes::registerAll(e);
    app::WindowRun run;
    run.scene = GetParam();
    run.sound = false;
    constexpr long kClickAt = 30, kGiveUpAt = 300;
    long last = -1;
    run.afterFrame = [&](long frame) {
        last = frame;
        if (frame == kClickAt) {
            engine::GameObject* quit = e.find("QuitButton");
            EXPECT_NE(quit, nullptr) << "no Quit button shown in scene " << run.scene;
            if (quit)
                click(engine::ui::screenRect(*quit, {run.width, run.height}).centre(), run.height);
        }
        return frame < kGiveUpAt;
    };
    EXPECT_EQ(app::runWindow(e, run), 0);
    EXPECT_TRUE(engine::App::quitRequested());
    // The frame of the click, then the one whose input presses: no more.
    EXPECT_GT(last, kClickAt);
    EXPECT_LT(last, kClickAt + 5) << "the window went on after Quit";
}

INSTANTIATE_TEST_SUITE_P(MainMenuAndLevelMenu, QuitTest, ::testing::Values(1, 3),
                         [](const auto& p) { return p.param == 1 ? "MainMenu" : "LevelMenu"; });

}  // namespace
