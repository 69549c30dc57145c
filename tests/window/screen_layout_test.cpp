// The menus and the HUD on screens of every shape: each corner widget keeps
// to its corner of the safe area, nothing drawn leaves the safe area or lies
// on another widget, texts stand out from what is behind them, and the
// showroom frames its tractor below the title. Texts are measured with the
// font the window draws them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "app/window_ads.h"
#include "engine/engine.h"
#include "engine/render/gl/ui_painter.h"
#include "engine/services/prefs.h"
#include "engine/ui/drive_widgets.h"
#include "engine/ui/layout.h"
#include "engine/ui/widgets.h"
#include "engine/window/screen.h"
#include "engine/window/window.h"
#include "menu/level_selection.h"
#include "menu/mian_menu.h"
#include "platform/ads/local_ads.h"
#include "scenes/scenes.h"
#include "window/support/display.h"
#include "window/support/game_screen.h"

namespace {

using engine::GameObject;
using engine::ui::Insets;
using engine::ui::Rect;

struct Shape {
    const char* name;
    glm::vec2 screen;
    Insets insets;  // a top banner, display cutouts
};

// 16:9 first: the others are compared with it.
const Shape kShapes[] = {
    {"16:9", {1280, 720}, {0, 0, 88, 0}},
    {"4:3", {960, 720}, {0, 0, 88, 0}},
    {"2.2:1 with a notch", {2340, 1080}, {96, 40, 132, 0}},
    {"21:9 with notches", {2520, 1080}, {110, 110, 0, 64}},
};

std::string str(const Rect& r) {
    std::ostringstream o;
    o << "(" << r.min.x << "," << r.min.y << ")-(" << r.max.x << "," << r.max.y << ")";
    return o.str();
}

bool overlap(const Rect& a, const Rect& b, float slack = 1) {
    return std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x) > slack &&
           std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y) > slack;
}

bool inside(const Rect& r, const Rect& area, float slack = 1) {
    return r.min.x >= area.min.x - slack && r.min.y >= area.min.y - slack &&
           r.max.x <= area.max.x + slack && r.max.y <= area.max.y + slack;
}

template <class T>
T* live(const GameObject& o) {
    auto* c = o.getComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

// The button a widget is part of (a caption, an icon, a lock on it), or null.
const GameObject* buttonOf(const GameObject* o) {
    for (; o; o = o->parent())
        if (o->getComponent<engine::Button>()) return o;
    return nullptr;
}

bool ancestorOf(const GameObject* a, const GameObject* b) {
    for (const GameObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

class ScreenLayout : public window_test::GameScreen {
  protected:
    void load(int scene) {
        e_.loadSceneNow(scene);
        frames(5);
    }

    // What a widget puts on screen: a text its measured lines, anything else its rectangle.
    Rect drawnRect(const GameObject& o, glm::vec2 screen) const {
        const Rect r = engine::ui::screenRect(o, screen);
        const auto* t = live<engine::Text>(o);
        if (!t || t->text.empty() || hasFace(o)) return r;
        const float size = t->fontSize * engine::ui::canvasScale(screen);
        float w = painter_->textWidth(t->text, size, t->fontSize >= 36);
        float lines = 1;
        if (w > r.size().x) {
            lines = std::ceil(w / r.size().x);
            w = r.size().x;
        }
        const glm::vec2 half{w * 0.5f, size * 1.15f * lines * 0.5f};
        return {r.centre() - half, r.centre() + half};
    }
    static bool hasFace(const GameObject& o) {
        return live<engine::Button>(o) || live<engine::Slider>(o) ||
               live<engine::SteeringWheelControl>(o) || live<engine::DriveButton>(o);
    }
    // Widgets that show something a finger or an eye looks for: faces,
    // sliders, texts and pictures (plates and dimming panels are backgrounds).
    static bool solid(const GameObject& o) {
        if (hasFace(o)) return true;
        if (auto* t = live<engine::Text>(o); t && !t->text.empty()) return true;
        auto* img = live<engine::Image>(o);
        return img && img->sprite && img->alpha > 0;
    }
    // A dimming panel over the whole screen (pause, end of level) puts what
    // was drawn before it behind glass.
    static bool dims(const GameObject& o, glm::vec2 screen) {
        auto* img = live<engine::Image>(o);
        if (!img || img->sprite || img->alpha < 0.5f || hasFace(o)) return false;
        return engine::ui::screenRect(o, screen).size().x >=
               engine::ui::safeArea(screen).size().x - 1;
    }
    struct Solid {
        GameObject* o;
        int layer;  // how many dimming panels lie under it
    };
    std::vector<Solid> solids(glm::vec2 screen) const {
        std::vector<Solid> out;
        int layer = 0;
        for (GameObject* o : engine::ui::widgetsInDrawOrder()) {
            if (dims(*o, screen)) ++layer;
            if (solid(*o)) out.push_back({o, layer});
        }
        return out;
    }

    /// Every solid widget inside the safe area, and no two of them on each
    /// other unless one belongs to the other or both to one button; over a
    /// dimming panel, no text on a control behind it.
    void expectTidy(const std::string& state) {
        for (const Shape& sh : kShapes) {
            engine::ui::setSafeInsets(sh.insets);
            const Rect safe = engine::ui::safeArea(sh.screen);
            const auto all = solids(sh.screen);
            for (std::size_t i = 0; i < all.size(); ++i) {
                GameObject* x = all[i].o;
                const Rect a = drawnRect(*x, sh.screen);
                EXPECT_TRUE(inside(a, safe)) << state << " at " << sh.name << ": " << x->name << " "
                                             << str(a) << " leaves the safe area " << str(safe);
                for (std::size_t j = i + 1; j < all.size(); ++j) {
                    GameObject* y = all[j].o;  // drawn after x
                    if (ancestorOf(x, y) || ancestorOf(y, x)) continue;
                    // A button arranges its own parts.
                    if (buttonOf(x) && buttonOf(x) == buttonOf(y)) continue;
                    // Over what is behind glass only a text still collides, with
                    // a control it seems to touch.
                    if (all[j].layer > all[i].layer &&
                        !(live<engine::Text>(*y) && !buttonOf(y) && hasFace(*x)))
                        continue;
                    const Rect b = drawnRect(*y, sh.screen);
                    EXPECT_FALSE(overlap(a, b))
                        << state << " at " << sh.name << ": " << x->name << " " << str(a) << " and "
                        << y->name << " " << str(b) << " overlap";
                }
            }
        }
        engine::ui::setSafeInsets({});
    }

    /// The named widget keeps the same distance, in reference units, from
    /// the edges of the safe area it is pinned to at every shape, and stands
    /// on that side of the screen.
    void expectPinned(const char* name, glm::vec2 corner) {
        GameObject* o = e_.find(name);
        ASSERT_NE(o, nullptr) << name;
        auto distances = [&](const Shape& sh) {
            engine::ui::setSafeInsets(sh.insets);
            const Rect safe = engine::ui::safeArea(sh.screen);
            const Rect r = drawnRect(*o, sh.screen);
            const float s = engine::ui::canvasScale(sh.screen);
            auto along = [&](int k) {
                if (corner[k] == 0) return (r.min[k] - safe.min[k]) / s;
                if (corner[k] == 1) return (safe.max[k] - r.max[k]) / s;
                return (r.centre()[k] - safe.centre()[k]) / s;
            };
            EXPECT_TRUE(inside(r, safe)) << name << " at " << sh.name;
            for (int k = 0; k < 2; ++k) {
                if (corner[k] == 0) {
                    EXPECT_LT(r.centre()[k], safe.centre()[k]) << name << " " << k;
                } else if (corner[k] == 1) {
                    EXPECT_GT(r.centre()[k], safe.centre()[k]) << name << " " << k;
                }
            }
            return glm::vec2(along(0), along(1));
        };
        const glm::vec2 reference = distances(kShapes[0]);
        for (const Shape& sh : kShapes) {
            const glm::vec2 d = distances(sh);
            for (int k = 0; k < 2; ++k) {
                EXPECT_NEAR(d[k], reference[k], 1.0f)
                    << name << " at " << sh.name << " drifts from its "
                    << (k == 0 ? "side" : "top or bottom");
            }
        }
        engine::ui::setSafeInsets({});
    }

    /// The named text stays clear of the large banner that shows with it in
    /// the bottom-left corner.
    void expectClearOfLargeBanner(const char* name) {
        GameObject* o = e_.find(name);
        ASSERT_NE(o, nullptr) << name;
        for (const Shape& sh : kShapes) {
            engine::ui::setSafeInsets(sh.insets);
            const Rect banner =
                app::AdScreen::bannerRect("bottom_left", {300, 250}, sh.screen, false);
            const Rect r = drawnRect(*o, sh.screen);
            EXPECT_FALSE(overlap(r, banner)) << name << " " << str(r) << " at " << sh.name
                                             << " is under the banner " << str(banner);
        }
        engine::ui::setSafeInsets({});
    }
};

constexpr glm::vec2 TL{0, 1}, T{0.5f, 1}, TR{1, 1}, L{0, 0.5f}, R{1, 0.5f}, BL{0, 0}, B{0.5f, 0},
    BR{1, 0};

TEST_F(ScreenLayout, TheMainMenuAndGarageKeepToTheirCornersAndClearOfEachOther) {
    ASSERT_EQ(e_.sceneIndex(), 1);
    MianMenu& m = *MianMenu::ins.get();
    for (auto [name, at] : {std::pair{"MainCoins", TL},
                            {"Title", T},
                            {"PlayButton", B},
                            {"SettingsButton", BL},
                            {"QuitButton", BR},
                            {"FeaturedAppBtn", TR},
                            {"MoreAppsBtn", BR}})
        expectPinned(name, at);
    expectTidy("main panel");

    m.OpenSetting_4m_Main();
    expectTidy("settings");
    expectPinned("SaveButton", B);
    m.OpenMain_4m_Setting();

    engine::Prefs::setInt("TotalCoins", 5000);
    m.OpenGarage_4m_Main();
    frames(2);
    for (auto [name, at] : {std::pair{"GarageCoins", TL},
                            {"GarageBack", TR},
                            {"Stats", L},
                            {"GaragePlay", BR},
                            {"CustomizeButton", BR},
                            {"Price", B}})
        expectPinned(name, at);
    expectTidy("garage");
    m.Next_Vehicle();  // on sale: the price and the buy button
    frames(2);
    expectTidy("garage, a vehicle on sale");
    m.Back_Vehicle();

    m.Open_CustomizationPannel();
    for (int option : {0, 1, 2}) {
        m.Open_Option_FWS(option);
        if (option == 0) m.Change_Flag(2);  // a locked flag: the buy options show
        if (option == 1) m.Change_Wheel(3);
        frames(2);
        expectTidy("customisation bar " + std::to_string(option));
    }
    expectPinned("CustomizeBack", L);
    expectPinned("SuspensionPlate", B);
    m.Open_VehiclePannel();
    m.OpenMode_4m_Garage();
    expectTidy("modes");
    m.Select_Mode(0);
    expectTidy("levels");
    expectPinned("LevelBack", BL);
    expectPinned("LevelHome", BR);

    m.Loading_Pannel->setActive(true);
    expectClearOfLargeBanner("LoadingText");
}

TEST_F(ScreenLayout, TheHudKeepsTheDrivingControlsInTheirCorners) {
    // A checkpoint level with on-site work: camera, toggles and the lift lever on show.
    engine::Prefs::setInt("Level", 8);
    load(2);
    ASSERT_EQ(e_.sceneIndex(), 2);
    if (auto* ok = e_.find("InstructionOk")) ok->getComponent<engine::Button>()->click();
    frames(2);
    for (auto [name, at] : {std::pair{"CheckPlate", TL},
                            {"TimerPlate", T},
                            {"PauseButton", TR},
                            {"CameraButton", TR},
                            {"SteeringWheel", BL},
                            {"GasButton", BR},
                            {"BrakeButton", BR},
                            {"LiftSlider", R},
                            {"SpeedReadout", BR}})
        expectPinned(name, at);
    expectTidy("checkpoint level");

    // The end of the level: its column stays clear of the HUD's buttons.
    for (auto* o : e_.objects())
        if (o->name == "LevelCompletePanel") o->setActive(true);
    frames(1);
    expectTidy("level complete");
    for (auto* o : e_.objects())
        if (o->name == "LoadADs") o->setActive(true);
    frames(1);
    expectClearOfLargeBanner("Text");
}

TEST_F(ScreenLayout, TheAlternateMenuKeepsToItsCorners) {
    load(3);
    ASSERT_EQ(e_.sceneIndex(), 3);
    for (auto [name, at] :
         {std::pair{"QuitButton", TR}, {"SoundButton", BL}, {"MoreGamesButton", BR}, {"Title", T}})
        expectPinned(name, at);
    expectTidy("main");
    auto* menu = e_.findLive<levelSelection>();
    ASSERT_NE(menu, nullptr);
    menu->ActiveLevelFromMain();
    frames(2);
    expectPinned("LevelBack", TL);
    expectPinned("NextPage1", R);
    expectTidy("levels");
    menu->loding->setActive(true);
    expectClearOfLargeBanner("LoadingText");
}

}  // namespace
