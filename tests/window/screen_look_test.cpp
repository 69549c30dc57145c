// What the menus look like, from the pixels the window draws: texts stand
// out from what is behind them, the chosen option reads as chosen, a closed
// level hides its number, the promotion panel shows only with a picture, the
// showroom has no edge of the world in view, and its camera frames the
// tractor between the top banner and title and the buttons under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/gl/ui_painter.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/render/textures.h"
#include "engine/services/prefs.h"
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
using engine::Picture;
using engine::ui::Rect;

constexpr glm::ivec2 kScreen{1280, 720};

float linear(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
float luminance(glm::vec3 c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
/// The contrast ratio of two colours, 1 (the same) to 21 (black on white).
float contrast(glm::vec3 a, glm::vec3 b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

float saturation(glm::vec3 c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi > 0 ? (hi - lo) / hi : 0;
}

class ScreenLook : public window_test::GameScreen {
  protected:
    std::shared_ptr<Picture> draw() {
        engine::window::Offscreen target(kScreen.x, kScreen.y);
        target.bind();
        screen_->draw(kScreen, 1.0, 1.0f / 60.0f, nullptr);
        target.unbind();
        return target.readPixels();
    }
    // The glyphs' own pixels of a text against what is there without it:
    // the median contrast ratio over them (0 if none show).
    float textContrast(engine::Text& t) {
        const auto with = draw();
        const std::string kept = t.text;
        t.text.clear();
        const auto without = draw();
        t.text = kept;
        const Rect r = engine::ui::screenRect(t.gameObject(), glm::vec2(kScreen));
        std::vector<float> ratios;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
                const glm::vec2 p{x + 0.5f, y + 0.5f};
                const glm::vec3 a = window_test::colourAt(*with, p);
                const glm::vec3 b = window_test::colourAt(*without, p);
                const glm::vec3 d = glm::abs(a - t.color);
                if (std::max({d.r, d.g, d.b}) < 0.1f && glm::length(a - b) > 0.1f)
                    ratios.push_back(contrast(t.color, b));
            }
        if (ratios.size() < 5) return 0;
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        return ratios[ratios.size() / 2];
    }
    // Every text on show that is not a button's caption stands out 3:1 from
    // what is behind it (large text, the shadow not counted).
    void expectReadable(const std::string& state) {
        for (GameObject* o : engine::ui::widgetsInDrawOrder()) {
            auto* t = o->getComponent<engine::Text>();
            if (!t || t->text.empty() || o->getComponent<engine::Button>() ||
                (o->parent() && o->parent()->getComponent<engine::Button>()))
                continue;
            const float c = textContrast(*t);
            if (c == 0) continue;  // under something else
            EXPECT_GE(c, 3.0f) << state << ": \"" << t->text << "\" (" << o->name << ") stands "
                               << c << ":1 from what is behind it";
        }
    }

    // How much of a slider's track can be told from what is behind it: the
    // share of the columns along it, clear of the knob, where some pixel of
    // the track's band stands 1.5:1 from the picture without the slider.
    float trackShown(engine::Slider& slider) {
        GameObject& o = slider.gameObject();
        const auto with = draw();
        o.setActive(false);
        const auto without = draw();
        o.setActive(true);
        const Rect r = engine::ui::screenRect(o, glm::vec2(kScreen));
        const float t = (slider.value() - slider.minValue) / (slider.maxValue - slider.minValue);
        const float knob = r.min.x + r.size().x * t, reach = r.size().y * 0.6f;
        int columns = 0, shown = 0;
        for (int x = static_cast<int>(r.min.x) + 4; x < static_cast<int>(r.max.x) - 4; ++x) {
            if (std::abs(x + 0.5f - knob) < reach) continue;
            ++columns;
            for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y) {
                const glm::vec2 p{x + 0.5f, y + 0.5f};
                if (contrast(window_test::colourAt(*with, p), window_test::colourAt(*without, p)) >=
                    1.5f) {
                    ++shown;
                    break;
                }
            }
        }
        return columns ? static_cast<float>(shown) / static_cast<float>(columns) : 0;
    }
};

TEST_F(ScreenLook, TextsStandOutFromWhatIsBehindThem) {
    ASSERT_EQ(e_.sceneIndex(), 1);
    MianMenu& m = *MianMenu::ins.get();
    expectReadable("main menu");
    m.OpenGarage_4m_Main();
    m.Next_Vehicle();  // on sale: its price over the turntable
    frames(2);
    expectReadable("garage");
    m.Back_Vehicle();
    m.Open_CustomizationPannel();
    m.Open_Option_FWS(2);
    frames(2);
    expectReadable("suspension");
    m.Open_VehiclePannel();
    m.OpenMain_4m_Garage();
    e_.find("FeaturedAppBtn")->getComponent<engine::Button>()->click();
    frames(2);
    ASSERT_NE(e_.find("PromoWindow"), nullptr);
    expectReadable("promotion window");

    engine::Prefs::setInt("Level", 1);  // a tow level: the towed car follows under the readout
    e_.loadSceneNow(2);
    frames(5);
    if (auto* ok = e_.find("InstructionOk")) ok->getComponent<engine::Button>()->click();
    frames(60);
    expectReadable("tow level");
}

TEST_F(ScreenLook, EverySliderShowsItsTrackNotOnlyItsKnob) {
    MianMenu& m = *MianMenu::ins.get();
    m.OpenSetting_4m_Main();
    m.SoundSlider->setValue(0.5f * (m.SoundSlider->minValue + m.SoundSlider->maxValue));
    frames(2);
    EXPECT_GE(trackShown(*m.SoundSlider), 0.9f) << "volume";
    m.OpenMain_4m_Setting();
    m.OpenGarage_4m_Main();
    m.Open_CustomizationPannel();
    m.Open_Option_FWS(2);
    frames(40);  // the sliders take the stored distances half a second in
    EXPECT_GE(trackShown(*m.FrontSusp_Slider), 0.9f) << "front suspension, on its plate";
    EXPECT_GE(trackShown(*m.RearSusp_Slider), 0.9f) << "rear suspension, on its plate";

    engine::Prefs::setInt("Level", 8);  // the lift lever, over the field
    e_.loadSceneNow(2);
    frames(5);
    if (auto* ok = e_.find("InstructionOk")) ok->getComponent<engine::Button>()->click();
    frames(30);
    GameObject* lever = e_.find("LiftSlider");
    ASSERT_NE(lever, nullptr);
    EXPECT_GE(trackShown(*lever->getComponent<engine::Slider>()), 0.9f) << "lift lever";
}

TEST_F(ScreenLook, TheChosenOptionIsDrawnLitNotGreyed) {
    MianMenu& m = *MianMenu::ins.get();
    m.OpenSetting_4m_Main();
    frames(2);
    ASSERT_FALSE(m.LeftDrive->getComponent<engine::Button>()->interactable);  // a fresh install
    const auto pic = draw();
    auto faceColour = [&](GameObject* b) {
        const Rect r = engine::ui::screenRect(*b, glm::vec2(kScreen));
        // Left of the caption, under the tick: the face itself.
        return window_test::colourAt(*pic, {r.min.x + r.size().x * 0.15f, r.centre().y});
    };
    const glm::vec3 chosen = faceColour(m.LeftDrive), other = faceColour(m.RightDrive);
    EXPECT_GT(saturation(chosen), 0.4f) << "the chosen side is drawn grey";
    EXPECT_GT(glm::length(chosen - other), 0.3f) << "the chosen side looks like the other";
    // The caption of the choice is as bright as any.
    auto* caption = m.LeftDrive->transform().child(0)->gameObject().getComponent<engine::Text>();
    ASSERT_NE(caption, nullptr);
    EXPECT_GE(textContrast(*caption), 2.0f);
}

TEST_F(ScreenLook, AClosedLevelHidesItsNumberUnderItsLock) {
    MianMenu& m = *MianMenu::ins.get();
    m.Select_Mode(0);
    frames(2);
    GameObject* level10 = m.Levels[9];
    ASSERT_TRUE(level10->transform().child(2)->gameObject().activeSelf());  // locked
    auto* number = level10->transform().child(1)->gameObject().getComponent<engine::Text>();
    const auto with = draw();
    number->text.clear();
    const auto without = draw();
    EXPECT_EQ(window_test::difference(*with, *without).count, 0)
        << "the number shows through the lock";

    e_.loadSceneNow(3);
    frames(5);
    auto* alt = e_.findLive<levelSelection>();
    ASSERT_NE(alt, nullptr);
    alt->ActiveLevelFromMain();
    frames(2);
    GameObject* level4 = alt->b[3];
    ASSERT_TRUE(level4->transform().child(0)->gameObject().activeSelf());  // locked
    auto* altNumber = level4->getComponent<engine::Text>();
    ASSERT_NE(altNumber, nullptr);
    const auto altWith = draw();
    altNumber->text.clear();
    EXPECT_EQ(window_test::difference(*altWith, *draw()).count, 0)
        << "the alternate menu's number shows over its lock";
}

TEST_F(ScreenLook, ThePromotionPanelShowsOnlyWithAPicture) {
    GameObject* panel = e_.find("NativeAdsPanel");
    ASSERT_NE(panel, nullptr);
    const auto shown = draw();
    panel->setActive(false);
    const auto gone = draw();
    panel->setActive(true);
    frames(1);
    EXPECT_EQ(window_test::difference(*shown, *gone).count, 0) << "an empty panel is drawn";

    // A picture arrives: the panel, its picture and its play button show.
    for (auto* o : e_.objects())
        if (o->name == "NativeAdsImage")
            o->getComponent<engine::Image>()->sprite = engine::textures::icon("tractor");
    frames(1);
    EXPECT_GT(window_test::difference(*draw(), *gone).count, 20000);
    EXPECT_NE(e_.find("NativeAdsPlayBtn"), nullptr);
}

TEST_F(ScreenLook, TheShowroomShowsNoEdgeOfTheWorld) {
    // The world alone: any strip of clear colour along an edge is the end of the floor.
    e_.find("Canvas")->setActive(false);
    const auto pic = draw();
    for (float x : {100.0f, 640.0f, 1180.0f}) {
        const glm::vec3 edge = window_test::colourAt(*pic, {x, 1});
        const glm::vec3 above = window_test::colourAt(*pic, {x, 40});
        EXPECT_LT(std::abs(luminance(edge) - luminance(above)), 0.12f)
            << "a strip along the bottom edge at x " << x;
    }
}

// The top of what stands on the turntable, projected for a screen of `size`.
float projectedTop(GameObject* model, glm::vec2 size, float* bottom) {
    const auto* cam = engine::Camera::active();
    const glm::mat4 vp = cam->projection(size.x / size.y) * cam->view();
    float top = -1e9f, low = 1e9f;
    std::vector<GameObject*> parts{model};
    for (std::size_t k = 0; k < parts.size(); ++k)
        for (auto* ch : parts[k]->transform().children())
            if (ch->gameObject().activeSelf()) parts.push_back(&ch->gameObject());
    for (GameObject* p : parts) {
        auto* r = p->getComponent<engine::Renderer>();
        if (!r) continue;
        const auto mesh = engine::buildMesh(r->mesh);
        if (!mesh) continue;
        const glm::mat4 m = p->transform().localToWorld();
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 l{c & 1 ? mesh->boundsMax.x : mesh->boundsMin.x,
                              c & 2 ? mesh->boundsMax.y : mesh->boundsMin.y,
                              c & 4 ? mesh->boundsMax.z : mesh->boundsMin.z};
            const glm::vec4 clip = vp * m * glm::vec4(l, 1);
            const float y = (clip.y / clip.w + 1) * 0.5f * size.y;
            top = std::max(top, y);
            low = std::min(low, y);
        }
    }
    *bottom = low;
    return top;
}

TEST_F(ScreenLook, TheShowroomFramesTheTractorBetweenTheTitleAndTheButtons) {
    MianMenu& m = *MianMenu::ins.get();
    const glm::vec2 shapes[] = {{960, 720}, {1280, 720}, {2340, 1080}, {2520, 1080}};
    for (int vehicle = 0; vehicle < 3; ++vehicle) {
        GameObject* model = vehicle == 0 ? m.Vehicle1 : vehicle == 1 ? m.Vehicle2 : m.Vehicle3;
        for (GameObject* o : {m.Vehicle1, m.Vehicle2, m.Vehicle3}) o->setActive(o == model);
        for (auto* ch : model->transform().children())
            if (ch->gameObject().name == "Flag") ch->gameObject().setActive(true);
        frames(1);
        for (glm::vec2 size : shapes) {
            // A top banner's band, as the menu shows one.
            engine::ui::setSafeInsets({0, 0, size.y * 88 / 720, 0});
            const Rect title = engine::ui::screenRect(*e_.find("Title"), size);
            const Rect play = engine::ui::screenRect(*e_.find("PlayButton"), size);
            for (float yaw : {0.0f, 90.0f, 150.0f, 270.0f}) {
                model->transform().setLocalEulerAngles({0, yaw, 0});
                float bottom = 0;
                const float top = projectedTop(model, size, &bottom);
                // The title's box is taller than its letters: its middle is the line.
                EXPECT_LT(top, title.centre().y - title.size().y * 0.3f)
                    << "vehicle " << vehicle << " at yaw " << yaw << " on " << size.x << "x"
                    << size.y << " runs into the title";
                EXPECT_GT(bottom, play.min.y) << "vehicle " << vehicle << " at yaw " << yaw;
            }
        }
    }
}

}  // namespace
