// The More Games list drawn in a real (hidden) window: an app's title stays
// inside its own row however long the descriptor makes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/ui/list_layout.h"
#include "engine/ui/widgets.h"
#include "engine/window/screen.h"
#include "engine/window/window.h"
#include "promo/item_view.h"
#include "promo/more_apps_scroll_controller.h"
#include "scenes/scenes.h"
#include "window/support/display.h"
#include "window/support/game_screen.h"

namespace {

class MoreAppsTitlesTest : public window_test::FreshInstall {};

TEST_F(MoreAppsTitlesTest, ALongTitleIsCutToItsRowInsteadOfWrappingOverTheOthers) {
    const std::unique_ptr<engine::window::Window> window = window_test::hiddenWindow();
    engine::window::Screen screen(*window);
    engine::Engine e;
    scenes::registerAll(e);
    // Nothing is fetched: the list holds only the rows this test adds.
    for (auto cls : {"NativeAdsHandler", "SelfCrossPromotionHandler", "MoreAppsHandler"})
        e.preset(cls, "configFileUrl", std::string("http://127.0.0.1:9/none.json"));
    e.loadSceneNow(0);
    e.loadSceneNow(1);
    for (int k = 0; k < 5; ++k) e.frame(1.0 / 60.0);

    auto* list = e.findLive<MoreAppsScrollController>();
    ASSERT_TRUE(list);
    list->ClearList();
    for (int k = 0; k < 3; ++k) list->AddItem({nullptr, "", nullptr});
    // The page the more-apps button opens: content, viewport, page.
    engine::GameObject* page = list->_fitter->gameObject().parent()->parent();
    page->setActive(true);
    for (int k = 0; k < 3; ++k) e.frame(1.0 / 60.0);

    const glm::vec2 size(window->drawableSize());
    auto draw = [&] {
        e.frame(1.0 / 60.0);
        screen.draw(1.0, 1.0f / 60.0f, nullptr);
        return window->readPixels();
    };
    const auto blank = draw();
    std::string huge;
    while (huge.size() < 200000) huge += "Tractor Farming Simulator 2027 ";
    const std::string titles[] = {
        "Harvest Rush",
        "Farming Simulator Tractor Driving Offroad Cargo Transport Truck Parking Hill Climb 3D Pro",
        huge, "Two\nlines"};
    for (const std::string& title : titles) {
        SCOPED_TRACE(title.substr(0, 40) + " (" + std::to_string(title.size()) + " characters)");
        auto* view = list->_fitter->gameObject().child(1)->getComponent<ItemView>();
        ASSERT_TRUE(view && view->appName);
        view->appName->text = title;
        const auto drawn = draw();
        view->appName->text.clear();
        const auto d = window_test::difference(*blank, *drawn);
        const engine::ui::Rect row = engine::ui::screenRect(view->gameObject(), size);
        EXPECT_GT(d.count, 50) << "the title is drawn";
        // Inside its row (its shadow may reach a pixel or two further).
        EXPECT_GE(d.box.min.x, row.min.x - 2);
        EXPECT_LE(d.box.max.x, row.max.x + 2);
        EXPECT_GE(d.box.min.y, row.min.y - 2);
        EXPECT_LE(d.box.max.y, row.max.y + 2);
    }
}

}  // namespace
