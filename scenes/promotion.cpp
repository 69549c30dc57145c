#include "scenes/promotion.h"

#include <vector>

#include "engine/render/image.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "engine/services/value_file.h"
#include "engine/ui/list_layout.h"
#include "engine/ui/widgets.h"
#include "promo/item_loader.h"
#include "promo/item_view.h"
#include "promo/more_apps_handler.h"
#include "promo/more_apps_scroll_controller.h"
#include "promo/native_ads_handler.h"
#include "promo/promo_utils.h"
#include "promo/self_cross_promotion_handler.h"

namespace scenes {
namespace {

constexpr const char* kValuesFile = "promo/promo.json";

/// Where a promotion handler fetches its descriptor, and whether it logs.
struct HandlerValues {
    std::string configFileUrl;
    bool logOn = false;
    void fields(engine::FieldVisitor& v) { TRACTOR_FIELDS(v, configFileUrl, logOn); }
};

/// A game the more-apps page lists before (and without) its descriptor.
struct StaticItem {
    std::string AppName, AppId, AppIcon;
    void fields(engine::FieldVisitor& v) { TRACTOR_FIELDS(v, AppName, AppId, AppIcon); }
};

struct MoreAppsValues : HandlerValues {
    std::vector<StaticItem> staticItems;
    void fields(engine::FieldVisitor& v) {
        HandlerValues::fields(v);
        TRACTOR_FIELDS(v, staticItems);
    }
};

struct Values {
    HandlerValues nativeAds, selfCrossPromo;
    MoreAppsValues moreApps;
    void fields(engine::FieldVisitor& v) { TRACTOR_FIELDS(v, nativeAds, selfCrossPromo, moreApps); }
};

struct Builder {
    engine::Scene& scene;

    engine::GameObject* widget(const std::string& name, engine::GameObject* parent,
                               glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
        engine::GameObject* o = scene.create(name, parent);
        auto* rt = o->addComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = anchor;
        rt->anchoredPosition = pos;
        rt->size = size;
        return o;
    }
    engine::GameObject* centred(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                                glm::vec2 size) {
        engine::GameObject* o = widget(name, parent, {0.5f, 0.5f}, pos, size);
        o->getComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
        return o;
    }
    engine::Image* image(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                         glm::vec2 size, glm::vec3 color = {1, 1, 1}) {
        auto* img = centred(name, parent, pos, size)->addComponent<engine::Image>();
        img->color = color;
        return img;
    }
    engine::Text* text(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                       const std::string& t, float fontSize = 28) {
        auto* txt = centred(name, parent, pos, {400, 40})->addComponent<engine::Text>();
        txt->text = t;
        txt->fontSize = fontSize;
        return txt;
    }
    engine::Button* button(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                           const std::string& caption, glm::vec2 size = {200, 60}) {
        engine::GameObject* o = centred(name, parent, pos, size);
        o->addComponent<engine::Image>()->color = {0.15f, 0.55f, 0.2f};
        auto* b = o->addComponent<engine::Button>();
        text(name + "Text", o, {0, 0}, caption, 26);
        return b;
    }
};

/// Pins a widget to a point of its parent (anchor and pivot alike), `offset`
/// reference units in from it, so it keeps to that corner or edge at any
/// screen shape.
void pinTo(engine::Component* c, glm::vec2 point, glm::vec2 offset) {
    auto* rt = c->gameObject().getComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = point;
    rt->anchoredPosition = offset;
}

constexpr glm::vec2 kTopLeft{0, 1}, kRight{1, 0.5f}, kTopRight{1, 1}, kBottomRight{1, 0};
constexpr float kEdge = 24;  // reference units from the safe area's edge

/// Shows the parts of a panel only while its picture has something to show:
/// an empty frame is of no use to anyone. The panel itself stays active, as
/// its handler draws an app anew each time it becomes active.
class ShownWithPicture : public engine::Component {
    TRACTOR_COMPONENT(ShownWithPicture)
  public:
    engine::Image* picture = nullptr;
    std::vector<engine::GameObject*> parts;

    void OnEnable() override { sync(); }
    void LateUpdate() override { sync(); }

  private:
    void sync() {
        const bool on = picture && picture->sprite;
        for (engine::GameObject* p : parts)
            if (p->activeSelf() != on) p->setActive(on);
    }
};

/// Shows `target` when `b` is pressed (or hides it with on = false).
void showOnClick(engine::Button* b, engine::GameObject* target, bool on) {
    b->addListener([t = engine::Ref<engine::GameObject>(target), on] {
        if (auto* o = t.get()) o->setActive(on);
    });
}

std::shared_ptr<const engine::Sprite> iconAsset(const std::string& file) {
    auto bytes = engine::readAsset(file);
    std::string why = "cannot be read";
    std::shared_ptr<engine::Picture> picture;
    if (bytes) {
        picture = engine::decodeImage(
            {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, &why);
    }
    if (!picture) {
        engine::Log::error("Promotion: icon assets/" + file + " " + why);
        return nullptr;
    }
    picture->name = file;
    return engine::makeSprite(picture, glm::vec4(0, 0, picture->width, picture->height),
                              glm::vec2(0.5f), promo::kPixelsPerUnit);
}

template <class H>
void configure(H* handler, const HandlerValues& v) {
    handler->configFileUrl = v.configFileUrl;
    handler->logOn = v.logOn;
}

void buildNativeAds(Builder& b, engine::GameObject* canvas, const Values& values) {
    // The menu keeps its right-hand column for promotion: the pop-up's opener
    // on top, this panel, then the more-apps button.
    engine::GameObject* panel = b.widget("NativeAdsPanel", canvas, kRight, {-kEdge, 30}, {220, 250});
    auto* frame = b.centred("NativeAdsFrame", panel, {0, 0}, {220, 250});
    frame->addComponent<engine::Image>()->color = {0.1f, 0.1f, 0.12f};
    auto* handler = panel->addComponent<NativeAdsHandler>();
    configure(handler, values.nativeAds);
    auto* label = b.text("NativeAdsLabel", panel, {-85, 108}, "Ad", 20);
    label->gameObject().getComponent<engine::RectTransform>()->size = {40, 28};
    handler->PromoImage = b.image("NativeAdsImage", panel, {0, 25}, {128, 128});
    handler->PlayBtn = b.button("NativeAdsPlayBtn", panel, {0, -90}, "PLAY", {180, 52});
    auto* shown = panel->addComponent<ShownWithPicture>();
    shown->picture = handler->PromoImage;
    shown->parts = {frame, &label->gameObject(), &handler->PromoImage->gameObject(),
                    &handler->PlayBtn->gameObject()};
}

void buildPopUp(Builder& b, engine::GameObject* canvas, const Values& values,
                engine::Button* opener) {
    engine::GameObject* holder =
        b.widget("SelfCrossPromotion", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* handler = holder->addComponent<SelfCrossPromotionHandler>();
    configure(handler, values.selfCrossPromo);

    engine::GameObject* window = b.centred("PromoWindow", canvas, {0, 0}, {560, 460});
    window->addComponent<engine::Image>()->color = {0.95f, 0.95f, 0.9f};
    // Dark ink: the window is cream.
    b.text("PromoWindowTitle", window, {0, 190}, "Try our other game!", 32)->color = {0.12f, 0.14f,
                                                                                     0.18f};
    handler->PromoWindow = window;
    handler->PromoImage = b.image("PromoWindowImage", window, {0, 50}, {192, 192});
    handler->PlayBtn = b.button("PromoWindowPlayBtn", window, {-120, -150}, "PLAY");
    handler->OkBtn = b.button("PromoWindowOkBtn", window, {120, -150}, "OK");
    showOnClick(b.button("PromoWindowCloseBtn", window, {250, 200}, "X", {56, 56}), window, false);
    window->setActive(false);

    showOnClick(opener, window, true);
}

void buildMoreApps(Builder& b, engine::GameObject* canvas, const MoreAppsValues& v,
                   engine::Button* moreBtn) {
    // The page: a title, the scrolling content and a way back.
    engine::GameObject* page = b.widget("MoreAppsPage", canvas, {0, 0}, {0, 0}, {0, 0});
    page->getComponent<engine::RectTransform>()->anchorMax = {1, 1};
    page->addComponent<engine::Image>()->color = {0.08f, 0.1f, 0.12f};
    auto* title = b.text("MoreAppsTitle", page, {0, 0}, "MORE GAMES", 40);
    pinTo(title, {0.5f, 1}, {0, -16});
    engine::GameObject* viewport = b.centred("MoreAppsViewport", page, {0, -30}, {960, 580});
    engine::GameObject* content =
        b.widget("MoreAppsContent", viewport, {0.5f, 1}, {0, 0}, {960, 0});
    auto* fitter = content->addComponent<engine::VerticalList>();
    fitter->dragToScroll = true;
    auto* backBtn = b.button("MoreAppsBackBtn", page, {0, 0}, "BACK", {160, 56});
    pinTo(backBtn, kTopLeft, {kEdge, -16});
    showOnClick(backBtn, page, false);
    page->setActive(false);

    // The row every list entry is copied from, kept out of sight.
    engine::GameObject* templates =
        b.widget("MoreAppsTemplates", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
    engine::GameObject* row = b.centred("MoreAppsRow", templates, {0, 0}, {920, 112});
    row->addComponent<engine::Image>()->color = {0.18f, 0.2f, 0.24f};
    auto* view = row->addComponent<ItemView>();
    view->icon = b.image("Icon", row, {-390, 0}, {96, 96});
    // The title has the room between the icon and the button, on one line:
    // a long one is cut there rather than wrapped over the next rows.
    view->appName = b.text("AppName", row, {-35, 0}, "", 30);
    view->appName->gameObject().getComponent<engine::RectTransform>()->size = {580, 48};
    view->appName->oneLine = true;
    view->btn = b.button("Btn", row, {350, 0}, "GET", {160, 60});
    templates->setActive(false);

    showOnClick(moreBtn, page, true);

    engine::GameObject* holder = b.widget("MoreApps", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* list = holder->addComponent<MoreAppsScrollController>();
    list->_itemTemplate = view;
    list->_fitter = fitter;
    auto* loader = holder->addComponent<ItemLoader>();
    for (const StaticItem& item : v.staticItems) {
        ItemElement e;
        e.AppName = item.AppName;
        e.AppId = item.AppId;
        e.AppIcon = iconAsset(item.AppIcon);
        loader->AndroidApps.push_back(std::move(e));
    }
    auto* handler = holder->addComponent<MoreAppsHandler>();
    configure(handler, v);
    handler->_moreAppsBtn = moreBtn;
}

}  // namespace

void addPromotion(engine::Scene& scene, engine::GameObject* canvas) {
    // A value that does not fit is one error line and keeps its default.
    Values values;
    engine::fillFromFile(kValuesFile, values);
    Builder b{scene};
    // What the menu shows first, then the pages they open, which cover it.
    auto* opener = b.button("FeaturedAppBtn", canvas, {0, 0}, "FREE GAME", {220, 60});
    pinTo(opener, kTopRight, {-kEdge, -18});
    buildNativeAds(b, canvas, values);
    auto* moreBtn = b.button("MoreAppsBtn", canvas, {0, 0}, "MORE GAMES", {220, 64});
    pinTo(moreBtn, kBottomRight, {-kEdge, 116});
    buildMoreApps(b, canvas, values.moreApps, moreBtn);
    buildPopUp(b, canvas, values, opener);
}

}  // namespace scenes
