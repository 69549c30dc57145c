/*
 * Builds the splash screen out of a values struct that starts with its defaults and is then
 * overlaid from a JSON file. dressSplash reads those values first, makes one root widget stretched
 * over the screen, and hangs the rest below it, the bar's fill being a child of its track. After
 * that the only part driven from here is the bar: its component adds up unscaled frame time and
 * writes the share reached to the image on its own object. The bar follows the clock alone, and
 * nothing here measures loading or changes the scene.
 */
#include <algorithm>
#include <string>

#include "engine/render/textures.h"
#include "engine/services/value_file.h"
#include "engine/ui/widgets.h"
#include "scenes/looks.h"

namespace scenes {

namespace {

/// Fills a bar over a few seconds of real time, as the splash waits.
class LoadingBar : public engine::Component {
    TRACTOR_COMPONENT(LoadingBar)
  public:
    // Overwritten by dressSplash with barSeconds; zero or less shows a full bar at once.
    float seconds = 2;
    void Update() override {
        elapsed_ += engine::Time::unscaledDeltaTime();
        // With seconds at 2, half a second fills 0.25 of the bar; from 2 seconds on, min holds it
        // at 1 while elapsed_ keeps growing.
        if (auto* img = gameObject().getComponent<engine::Image>())
            img->setFillAmount(seconds > 0 ? std::min(1.0f, elapsed_ / seconds) : 1.0f);
    }
    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, seconds); }

  private:
    float elapsed_ = 0;
};

/// What a designer sets in assets/looks/splash.json; each default stands when
/// the file leaves a value out or gives one of the wrong type.
struct SplashValues {
    std::string title = "Tractor Farming";
    std::string subtitle;
    std::string loadingText = "Loading...";
    float barSeconds = 2.0f;
    glm::vec3 background{0.16f, 0.42f, 0.20f};
    glm::vec3 barColor{0.95f, 0.58f, 0.12f};
    void fields(engine::FieldVisitor& v) {
        TRACTOR_FIELDS(v, title, subtitle, loadingText, barSeconds, background, barColor);
    }
};

engine::GameObject* widget(engine::Scene& s, const char* name, engine::GameObject* parent,
                           glm::vec2 pos, glm::vec2 size) {
    auto* o = s.create(name, parent);
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->anchoredPosition = pos;
    rt->size = size;
    return o;
}

}  // namespace

void dressSplash(engine::Scene& s) {
    SplashValues v;
    // Must come before the widgets, which take their texts and colours from v as they are made.
    engine::fillFromFile("looks/splash.json", v);

    auto* screen = widget(s, "SplashScreen", nullptr, {0, 0}, {0, 0});
    auto* rt = screen->getComponent<engine::RectTransform>();
    // Anchors in opposite corners with a size of zero make the root cover its whole parent.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    auto* bg = screen->addComponent<engine::Image>();
    bg->color = v.background;
    // The picture beneath the title: the game's tractor on a field's horizon.
    auto* field = widget(s, "SplashField", screen, {0, 0}, {0, 260});
    auto* frt = field->getComponent<engine::RectTransform>();
    // Anchored along the bottom edge: the width follows the screen, and the 260 is height measured
    // up from that edge.
    frt->anchorMin = {0, 0};
    frt->anchorMax = {1, 0};
    frt->pivot = {0.5f, 0};
    // A darker shade of whatever background the file sets: a green of 0.42 becomes 0.294.
    field->addComponent<engine::Image>()->color = bg->color * 0.7f;
    widget(s, "SplashTractor", screen, {0, 40}, {220, 220})->addComponent<engine::Image>()->sprite =
        engine::textures::icon("tractor");

    auto* title =
        widget(s, "SplashTitle", screen, {0, 220}, {1000, 100})->addComponent<engine::Text>();
    title->text = v.title;
    title->fontSize = 72;
    auto* sub =
        widget(s, "SplashSubtitle", screen, {0, 150}, {1000, 50})->addComponent<engine::Text>();
    sub->text = v.subtitle;
    sub->fontSize = 30;
    sub->color = {0.95f, 0.92f, 0.75f};

    auto* track = widget(s, "SplashBarTrack", screen, {0, -200}, {520, 26});
    track->addComponent<engine::Image>()->color = {0.08f, 0.12f, 0.1f};
    auto* fill = widget(s, "SplashBar", track, {0, 0}, {520, 26});
    fill->addComponent<engine::Image>()->color = v.barColor;
    fill->addComponent<LoadingBar>()->seconds = v.barSeconds;
    auto* loading =
        widget(s, "SplashLoading", screen, {0, -250}, {600, 44})->addComponent<engine::Text>();
    loading->text = v.loadingText;
    loading->fontSize = 26;
}

}  // namespace scenes
