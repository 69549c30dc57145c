// Every scene drawn in a real (hidden) window under a display or Xvfb: the
// picture is not blank, and each usable button is drawn inside its rectangle.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/ui/focus.h"
#include "engine/ui/widgets.h"
#include "engine/window/screen.h"
#include "engine/window/window.h"
#include "scenes/scenes.h"
#include "window/support/game_screen.h"

namespace {

using engine::window::Screen;
using engine::window::Window;

class ScreensTest : public window_test::FreshInstall, public ::testing::WithParamInterface<int> {};

TEST_P(ScreensTest, TheSceneDrawsAndItsButtonsStandInTheirRectangles) {
    const int scene = GetParam();
    const std::unique_ptr<Window> window = window_test::hiddenWindow();
    Screen screen(*window);
    engine::Engine e;
    scenes::registerAll(e);
    e.loadSceneNow(0);  // the splash starts the services the others use
    if (scene != 0) e.loadSceneNow(scene);
    for (int k = 0; k < 30; ++k) e.frame(1.0 / 60.0);
    ASSERT_EQ(e.sceneIndex(), scene);

    auto draw = [&] {
        screen.draw(1.0, 1.0f / 60.0f, nullptr);
        return window->readPixels();
    };
    const auto before = draw();
    ASSERT_EQ(before->width, window->drawableSize().x);
    EXPECT_GT(window_test::colourCount(*before), 20) << "scene " << scene << " looks blank";

    const glm::vec2 size(window->drawableSize());
    const auto buttons = engine::ui::KeyboardFocus::candidates(size);
    if (scene != 0) {
        EXPECT_FALSE(buttons.empty()) << "scene " << scene << " offers nothing to press";
    }
    int checked = 0;
    for (engine::GameObject* b : buttons) {
        if (!b->getComponent<engine::Button>() || ++checked > 6) continue;
        const engine::ui::Rect r = engine::ui::screenRect(*b, size);
        b->setActive(false);
        const auto without = draw();
        b->setActive(true);
        const auto d = window_test::difference(*before, *without);
        SCOPED_TRACE("scene " + std::to_string(scene) + " button " + b->name);
        // It was drawn...
        EXPECT_GT(d.count, r.size().x * r.size().y * 0.15f);
        // ...and only where its rectangle says (a shadow and an outline may spill a little).
        const float margin = 6 + r.size().y * 0.1f;
        EXPECT_GE(d.box.min.x, r.min.x - margin);
        EXPECT_GE(d.box.min.y, r.min.y - margin);
        EXPECT_LE(d.box.max.x, r.max.x + margin);
        EXPECT_LE(d.box.max.y, r.max.y + margin);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, ScreensTest, ::testing::Values(0, 1, 2, 3));

}  // namespace
