// Scene 1, the main menu: values, widgets, and the panels of the shell and
// the level flow. The garage is in main_menu_garage.cpp.
#include <optional>
#include <stdexcept>

#include "core/constants.h"
#include "core/scene_table.h"
#include "engine/render/camera.h"
#include "engine/render/textures.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "engine/services/system.h"
#include "engine/services/value_file.h"
#include "engine/ui/focus.h"
#include "menu/credits.h"
#include "menu/mian_menu.h"
#include "scenes/main_menu_builder.h"
#include "scenes/scenes.h"
#include "scenes/unplayable.h"
#include "scenes/widget_kit.h"
#include "vehicle/change_wheels.h"
#if __has_include("scenes/promotion.h")
#include "scenes/promotion.h"
// Defined only when the promotion header exists at compile time; buildMain tests it, so a build
// without that header simply leaves the call out.
#define TRACTOR_HAS_PROMOTION 1
#endif

namespace scenes {
namespace main_menu {

using engine::GameObject;
using engine::Value;

namespace {
constexpr const char* kValuesFile = "menu/main_menu.json";
// Reference units between a pinned widget and the safe area's edge.
constexpr float kEdge = 24;

}  // namespace

void VehicleModel::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, name, caption, mesh, paint, scale);
    // The file nests these three under "stats" although they are plain members here, so the
    // group's lambda visits them on this same object.
    v.visit("stats", engine::group([this](engine::FieldVisitor& s) {
                TRACTOR_FIELDS(s, speed, acceleration, brake);
            }));
}

void Choice::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, caption, value);
}

void Item::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, caption);
    v.visit("rgb", engine::rgb255(color));
}

// The keys and groups here are the layout of the JSON file, which nests deeper than the struct's
// own members suggest. readValues names several of the same keys when it reports a fault, so a key
// renamed here has to be renamed there too.
void Values::fields(engine::FieldVisitor& v) {
    using engine::FieldVisitor;
    using engine::group;
    TRACTOR_FIELDS(v, title, loadingText);
    v.visit("clickClip", kit::clip(clickClip));
    v.visit("links", group([this](FieldVisitor& l) {
                l("rate", rateLink);
                l("privacy", privacyLink);
            }));
    TRACTOR_FIELDS(v, vehiclePrice, vehicles);
    v.visit("showroom", group([this](FieldVisitor& r) {
                r.visit("camera", group([this](FieldVisitor& c) {
                            c("position", showroom.cameraAt);
                            c("lookAt", showroom.lookAt);
                            c("fieldOfView", showroom.fieldOfView);
                        }));
                r("shedScale", showroom.shedScale);
                r("shedShade", showroom.shedShade);
                r("floorSize", showroom.floorSize);
            }));
    TRACTOR_FIELDS(v, volume, suspension, modes, times, weathers, wheelSets, flags);
}

// Reads every value before a single object is made, so a bad file leaves a
// clear error instead of half a menu.
Values readValues() {
    const engine::ValueFile file(kValuesFile);
    const engine::ValueNode j = file.root();
    // Fills the whole struct in one go; the checks that follow cover what a field's type alone
    // cannot, such as counts and ranges.
    Values v = j.read<Values>();
    if (v.vehiclePrice < 0) j.at("vehiclePrice").fault("cannot be negative");
    // The menu has three separate vehicle slots and prices, and build takes vehicles[0] without a
    // check of its own.
    if (v.vehicles.size() != 3) j.at("vehicles").fault("needs three models");
    const engine::ValueNode room = j.at("showroom");
    // Both ends are refused: 0 and 180 degrees fail, 60 passes.
    if (v.showroom.fieldOfView <= 0 || v.showroom.fieldOfView >= 180)
        room.at("camera").at("fieldOfView").fault("must lie between 0 and 180 degrees");
    if (v.showroom.shedScale <= 0 || v.showroom.floorSize <= 0)
        room.fault("needs a positive shedScale and floorSize");
    // Equal ends pass; only a reversed range is refused.
    if (v.volume.min > v.volume.max || v.suspension.min > v.suspension.max)
        j.fault("has a slider whose min is above its max");
    // buildMode and buildLevels index modes with 0 to 2 and rely on this count.
    if (v.modes.size() != 3) j.at("modes").fault("needs three captions");
    // An empty list would give a choice panel with nothing on it but Back, and so no way forward.
    if (v.times.empty() || v.weathers.empty()) j.fault("needs a choice of times and of weathers");
    // The number comes from MianMenu's constant but the message spells it out, so the two must
    // change together. The same holds for the flags below.
    if (v.wheelSets.size() != MianMenu::WheelCount) j.at("wheelSets").fault("needs five sets");
    if (v.flags.size() != MianMenu::FlagCount) j.at("flags").fault("needs six flags");
    return v;
}

// ------------------------------------------------------------------ widgets

GameObject* Builder::widget(const std::string& name, GameObject* parent, glm::vec2 pos,
                            glm::vec2 size) {
    return kit::widget(s_, name, parent, pos, size);
}

GameObject* Builder::backdrop(const std::string& name, GameObject* parent) {
    auto* o = stretch(name, parent);
    // A plain image draws as the dark panel shade: the showroom shows through.
    o->addComponent<engine::Image>()->alpha = 0.75f;
    return o;
}

GameObject* Builder::stretch(const std::string& name, GameObject* parent) {
    return kit::stretch(s_, name, parent);
}

GameObject* Builder::image(const std::string& name, GameObject* parent, glm::vec2 pos,
                           glm::vec2 size, const char* icon, glm::vec3 color) {
    auto* o = widget(name, parent, pos, size);
    auto* img = o->addComponent<engine::Image>();
    // Without an icon the sprite stays unset, which gives a plain plate in the given colour.
    if (icon) img->sprite = engine::textures::icon(icon);
    img->color = color;
    return o;
}

engine::Text* Builder::text(const std::string& name, GameObject* parent, glm::vec2 pos,
                            const std::string& t, float fontSize) {
    // The box grows with the letters: a size of 48 gets a height of 72, while the width is 480 for
    // any text. A caller that needs a narrower box resizes it afterwards, as coinLabel does.
    return kit::text(s_, name, parent, pos, t, fontSize, {480, fontSize * 1.5f});
}

GameObject* Builder::button(const std::string& name, GameObject* parent, glm::vec2 pos,
                            const std::string& caption, glm::vec2 size) {
    auto* o = widget(name, parent, pos, size);
    o->addComponent<engine::Image>()->sprite = engine::textures::icon("rounded");
    o->addComponent<engine::Button>();
    // An empty caption makes no child at all. buildLevels depends on this, because its level
    // buttons are read by child index and a caption would take index 0.
    if (!caption.empty()) text("Caption", o, {0, 0}, caption);
    return o;
}

GameObject* Builder::option(const std::string& name, GameObject* parent, glm::vec2 pos,
                            const std::string& caption) {
    auto* o = button(name, parent, pos, caption, {200, 72});
    o->getComponent<engine::Button>()->option = true;
    return o;
}

GameObject* Builder::back(const std::string& name, GameObject* parent) {
    // The empty position is a placeholder that pinTo replaces. The button itself is returned, so a
    // caller can pass the result straight to bind.
    return kit::pinTo(button(name, parent, {}, "Back", {180, 72}), kit::pin::BottomLeft,
                      {kEdge, kEdge});
}

engine::Slider* Builder::slider(const std::string& name, GameObject* parent, glm::vec2 pos,
                                float lo, float hi) {
    auto* o = widget(name, parent, pos, {420, 40});
    // Left white, it fills with the theme's accent, as the buttons are.
    o->addComponent<engine::Image>();
    auto* s = o->addComponent<engine::Slider>();
    s->setRange(lo, hi);
    return s;
}

// Each call adds one more text to menu_->TotalCoin, so a panel with its own balance needs only
// this call. The prefix keeps the names of the plates and their buttons apart from panel to panel.
GameObject* Builder::coinLabel(const std::string& prefix, GameObject* parent) {
    // On a dark plate of its own: the showroom behind it is light.
    auto* holder = image(prefix + "Coins", parent, {0, 0}, {250, 64});
    kit::pinTo(holder, kit::pin::TopLeft, {kEdge, -16});
    image("CoinIcon", holder, {-95, 0}, {44, 44}, "coin");
    auto* t = text("CoinText", holder, {-10, 0}, "0", 32);
    // The default box of 480 would run over its neighbours. From the plate's centre, 120 wide at
    // -10 spans -70 to 50, between the coin, which ends at -73, and the free coins button, which
    // starts at 62.
    t->gameObject().getComponent<engine::RectTransform>()->size = {120, 48};
    menu_->TotalCoin.push_back(t);
    // Free coins sit next to every balance.
    auto* more = button(prefix + "FreeCoins", holder, {90, 0}, "", {56, 56});
    image("Icon", more, {0, 0}, {40, 40}, "video");
    click(more);
    bind(more, "Watch_RewardedAD");
    return holder;
}

// ------------------------------------------------------------------- wiring

void Builder::bind(GameObject* o, const char* op, std::vector<Value> args) {
    // The name and the number of arguments are both checked while the menu is being built, so a
    // mistake in either throws at once instead of waiting for a press. The one message serves both
    // cases: a wrong argument count is also reported as a missing operation.
    int arity = 0;
    engine::Operation fn = engine::findOperation(*menu_, op, &arity);
    if (!fn || arity != static_cast<int>(args.size()))
        throw std::logic_error(std::string("MianMenu has no operation ") + op);
    // The arguments are copied into the listener and stay fixed from here on. Listeners add up, so
    // a second bind on the same button runs as well as the first and does not replace it.
    o->getComponent<engine::Button>()->addListener([fn, args] { fn(args); });
}

// Gives the wheels component of the first vehicle that is active in the hierarchy, skipping empty
// slots. The result is null when no vehicle is showing, so callers must check it.
ChangeWheels* modelOnShow(const MianMenu& menu) {
    for (GameObject* m : {menu.Vehicle1, menu.Vehicle2, menu.Vehicle3})
        if (m && m->activeInHierarchy()) return m->getComponent<ChangeWheels>();
    return nullptr;
}

// The returned operation keeps op as a bare pointer, so the text must outlive the button that uses
// it, as a string literal does.
engine::Operation modelOperation(const char* op) {
    // A throwaway instance, there only to test the name at build time. The real model cannot be
    // fixed yet, since the player may switch vehicles before the control is used.
    ChangeWheels probe;
    if (!engine::findOperation(probe, op))
        throw std::logic_error(std::string("ChangeWheels has no operation ") + op);
    // The garage's controls act on whichever model is on show when used.
    return [op](const std::vector<Value>& args) -> Value {
        // Menu and model are looked up afresh on each use, so the call reaches the vehicle showing
        // at that moment and not the one showing when the button was made.
        auto* menu = MianMenu::ins.get();
        ChangeWheels* model = menu ? modelOnShow(*menu) : nullptr;
        // With no menu or no vehicle on show the press does nothing and yields an empty value.
        if (!model) return {};
        return engine::findOperation(*model, op)(args);
    };
}

// Here args is a function called at each press, so it can hand over values as they are then, where
// bind fixes them at build time. Leaving it empty means no arguments. The name is checked on
// building; the caller has to supply as many values as the operation takes.
void Builder::bindModel(GameObject* o, const char* op, std::function<std::vector<Value>()> args) {
    engine::Operation fn = modelOperation(op);
    o->getComponent<engine::Button>()->addListener(
        [fn, args] { fn(args ? args() : std::vector<Value>{}); });
}

// ------------------------------------------------------------------- panels

void Builder::build() {
    // The menu component comes first because the panel builders store their objects in it and bind
    // their buttons to its operations.
    auto* root = s_.create("MainMenu");
    menu_ = root->addComponent<MianMenu>();
    menu_->Sound_Source = root->addComponent<engine::AudioSource>();
    menu_->Click_Sound = std::make_shared<engine::AudioClip>(v_.clickClip);
    menu_->Vehicle1_Price = menu_->Vehicle2_Price = menu_->Vehicle3_Price = v_.vehiclePrice;
    // The first model in the file is the one selected at the start.
    menu_->Vehicle = v_.vehicles[0].name;
    // Emptied first, so that row k of the stats belongs to model k of the file whatever the
    // component held before.
    menu_->Vehicle_Stats.clear();
    for (const auto& m : v_.vehicles)
        menu_->Vehicle_Stats.push_back({m.speed, m.acceleration, m.brake});

    buildShowroom();
    // The panels share this one parent, and later children draw over earlier ones, so the order of
    // the calls below matters.
    auto* canvas = stretch("Canvas", nullptr);
    buildMenu(canvas);
    buildGarage(canvas);
    buildLoading(canvas);  // last: it covers everything
}

void Builder::buildMenu(GameObject* canvas) {
    buildMain(canvas);
    buildSettings(canvas);
    buildMode(canvas);
    buildLevels(canvas);
    // Time and weather are the same kind of panel, so one function builds both and they differ
    // only in their data, their button size and the two operation names. The first name is for a
    // choice, the second for Back.
    menu_->Time_Pannel = buildChoices(canvas, "Time", "Time of day", v_.times, {240, 180},
                                      "SelectTime", "OpenLevel_4m_TimePannel");
    menu_->Weather_Pannel = buildChoices(canvas, "Weather", "Weather", v_.weathers, {280, 200},
                                         "SelectWeather", "OpenTimePannel_4m_WeatherPannel");
}

// The main panel is left active, while the settings, credits, mode, level, choice and loading
// panels each switch themselves off once built.
void Builder::buildMain(GameObject* canvas) {
    auto* p = stretch("MainPanel", canvas);
    menu_->Main_Pannel = p;
    // The title over the tractor, the way on under it, the rest along the edges.
    kit::pinTo(&text("Title", p, {}, v_.title, 56)->gameObject(), kit::pin::Top, {0, -12});
    coinLabel("Main", p);
    // A new player goes to the garage first, then picks a mode and a level.
    auto* play = button("PlayButton", p, {}, "Play", {320, 96});
    bind(kit::pinTo(play, kit::pin::Bottom, {0, 116}), "OpenGarage_4m_Main");
    auto* settings = button("SettingsButton", p, {}, "Settings", {200, 72});
    bind(kit::pinTo(settings, kit::pin::BottomLeft, {kEdge, kEdge}), "OpenSetting_4m_Main");
    auto* rate = button("RateButton", p, {}, "Rate us", {200, 72});
    // The buttons along this edge are 200 wide and start 216 apart, which leaves gaps of 16:
    // Settings runs from 24 to 224, this one starts at 240 and Privacy at 456.
    bind(kit::pinTo(rate, kit::pin::BottomLeft, {kEdge + 216, kEdge}), "OpenUrl",
         {Value(v_.rateLink)});
    auto* privacy = button("PrivacyButton", p, {}, "Privacy", {200, 72});
    bind(kit::pinTo(privacy, kit::pin::BottomLeft, {kEdge + 432, kEdge}), "OpenUrl",
         {Value(v_.privacyLink)});
    auto* quit = button("QuitButton", p, {}, "Quit", {180, 72});
    bind(kit::pinTo(quit, kit::pin::BottomRight, {-kEdge, kEdge}), "Exit");
    // The right-hand edge of the main panel is kept free for cross-promotion.
#ifdef TRACTOR_HAS_PROMOTION
    scenes::addPromotion(s_, p);
#endif
}

void Builder::buildSettings(GameObject* canvas) {
    auto* p = backdrop("SettingPanel", canvas);
    menu_->Setting_Pannel = p;
    kit::pinTo(&text("Title", p, {}, "Settings", 48)->gameObject(), kit::pin::Top, {0, -20});

    text("VolumeLabel", p, {-380, 130}, "Volume");
    menu_->SoundSlider = slider("SoundSlider", p, {80, 130}, v_.volume.min, v_.volume.max);
    // Places the handle without telling listeners, so that merely building the menu does not count
    // as the player choosing a volume.
    menu_->SoundSlider->setValueWithoutNotify(1.0f);
    // bind is no use here because it fixes its arguments when the menu is built; the slider's
    // value arrives with each change and is passed on from the listener.
    engine::Operation setSound = engine::findOperation(*menu_, "SoundSet");
    menu_->SoundSlider->addListener([setSound](float x) { setSound({Value(x)}); });

    text("DriveLabel", p, {-380, 20}, "Drive side");
    // Option buttons: the unusable one of each row is the current choice.
    menu_->LeftDrive = option("LeftDrive", p, {-20, 20}, "Left");
    click(menu_->LeftDrive);
    bind(menu_->LeftDrive, "Left_Drive");
    menu_->RightDrive = option("RightDrive", p, {200, 20}, "Right");
    click(menu_->RightDrive);
    bind(menu_->RightDrive, "Right_Drive");

    text("ControlLabel", p, {-380, -90}, "Controls");
    // Three options fit at steps of 220, from -20 to 420; at 200 wide they stay 20 apart.
    menu_->Steer_Btn = option("SteerButton", p, {-20, -90}, "Wheel");
    click(menu_->Steer_Btn);
    bind(menu_->Steer_Btn, "Steer");
    menu_->Tilt_Btn = option("TiltButton", p, {200, -90}, "Tilt");
    click(menu_->Tilt_Btn);
    bind(menu_->Tilt_Btn, "Tilt");
    menu_->Arrow_Btn = option("ArrowButton", p, {420, -90}, "Buttons");
    click(menu_->Arrow_Btn);
    bind(menu_->Arrow_Btn, "Arrow");

    // Fewer frames for a phone that wants to save its battery.
    text("FrameRateLabel", p, {-380, -180}, "Frame rate");
    menu_->FullFrameRate = option("FullFrameRate", p, {-20, -180}, "60 fps");
    click(menu_->FullFrameRate);
    // Both rates share one operation and differ only in the number bound to the button.
    bind(menu_->FullFrameRate, "SetFrameRate", {Value(60)});
    menu_->SaverFrameRate = option("SaverFrameRate", p, {200, -180}, "30 fps");
    click(menu_->SaverFrameRate);
    bind(menu_->SaverFrameRate, "SetFrameRate", {Value(30)});

    // The short way to a level: the alternate level and tractor menu.
    auto* quick = button("QuickLevelsButton", p, {}, "Quick levels", {240, 80});
    kit::pinTo(quick, kit::pin::BottomRight, {-kEdge, kEdge});
    click(quick);
    // A plain listener instead of bind, since this calls the engine to load another scene and is
    // no operation of the menu.
    quick->getComponent<engine::Button>()->addListener(
        [] { engine::Engine::current().loadScene(scene::LevelSelect.name); });

    // Saving the settings closes the panel behind the loading cover.
    auto* save = button("SaveButton", p, {}, "Save", {240, 80});
    kit::pinTo(save, kit::pin::Bottom, {0, kEdge});
    // Two operations on one button: both listeners run on a press, so saving also makes the ad
    // call bound next.
    bind(save, "OpenMain_4m_Setting");
    bind(save, "Show_Ads");
    save->addComponent<engine::KeyShortcut>();  // Esc leaves as Save does
    p->setActive(false);
    // Needs the finished settings panel, because the button that opens the credits is placed on it
    // and the credits' Back returns to it.
    buildCredits(canvas, p);
}

// The menu component holds no pointer to this panel. Its two buttons swap it with the settings
// panel by plain listeners, which keep both objects by pointer, so neither may be destroyed while
// the buttons can still be pressed.
void Builder::buildCredits(GameObject* canvas, GameObject* settings) {
    auto* p = backdrop("CreditsPanel", canvas);
    kit::pinTo(&text("Title", p, {}, "Credits", 48)->gameObject(), kit::pin::Top, {0, -20});
    std::string list;
    // An unreadable file is logged and the panel is built all the same, with its heading line and
    // an empty list, so the Credits button still works.
    if (const auto md = engine::readAsset("CREDITS.md")) {
        for (const auto& line : ccByCredits(*md)) list += line + "\n";
    } else {
        engine::Log::error("Credits: assets/CREDITS.md could not be read");
    }
    kit::text(s_, "CreditsText", p, {0, 10}, "Sounds and art by others, under CC-BY:\n" + list, 20,
              {1100, 440});
    auto* back = button("CreditsBack", p, {}, "Back", {240, 80});
    kit::pinTo(back, kit::pin::Bottom, {0, kEdge});
    click(back);
    back->addComponent<engine::KeyShortcut>();  // Esc goes back to the settings
    back->getComponent<engine::Button>()->addListener([p, settings] {
        p->setActive(false);
        settings->setActive(true);
    });
    // Placed on the settings panel, in the corner left free by Save in the middle and Quick levels
    // on the right.
    auto* open = button("CreditsButton", settings, {}, "Credits", {200, 80});
    kit::pinTo(open, kit::pin::BottomLeft, {kEdge, kEdge});
    click(open);
    open->getComponent<engine::Button>()->addListener([p, settings] {
        settings->setActive(false);
        p->setActive(true);
    });
    p->setActive(false);
}

void Builder::buildMode(GameObject* canvas) {
    auto* p = backdrop("ModePanel", canvas);
    menu_->Mode_Pannel = p;
    kit::pinTo(&text("Title", p, {}, "Select mode", 48)->gameObject(), kit::pin::Top, {0, -20});
    for (int m = 0; m < 3; ++m) {
        auto* b =
            button("Mode" + std::to_string(m), p, {-380.0f + 380.0f * static_cast<float>(m), 20},
                   v_.modes[static_cast<std::size_t>(m)], {320, 200});
        // Only the chosen mode's title shows on the level panel.
        b->getComponent<engine::Button>()->addListener([menu = menu_] {
            // Level_Img is still unset at this point, since buildLevels runs after buildMode, so
            // it is read from the menu at the press and not captured now. The listener holds a
            // copy of the menu pointer because the Builder is gone by then.
            if (!menu->Level_Img) return;
            for (auto* t : menu->Level_Img->transform().children())
                t->gameObject().setActive(false);
        });
        // Bound after the listener that hides every title: were the order reversed, a title shown
        // by this operation would be hidden again. The number sent is the index into modes.
        bind(b, "Select_Mode", {Value(m)});
    }
    bind(back("ModeBack", p), "OpenGarage_4m_Mode");
    p->setActive(false);
}

void Builder::buildLevels(GameObject* canvas) {
    auto* p = backdrop("LevelPanel", canvas);
    menu_->LevelSelection_Pannel = p;
    // Holds one title for each mode as children in the order of modes. The mode buttons hide them
    // all through this object before a mode is selected.
    menu_->Level_Img = kit::pinTo(widget("LevelTitles", p, {}, {600, 80}), kit::pin::Top, {0, -12});
    for (int m = 0; m < 3; ++m) {
        auto* title = widget("Title" + std::to_string(m), menu_->Level_Img, {0, 0}, {600, 80});
        auto* t = title->addComponent<engine::Text>();
        t->text = v_.modes[static_cast<std::size_t>(m)] + " levels";
        t->fontSize = 48;
        // The first mode's title shows until a mode is picked.
        title->setActive(m == 0);
    }
    for (int k = 0; k < kLevelCount; ++k) {
        // Seven buttons to a row, filled from the left and then downwards. Level index 8 falls in
        // column 1 of row 1, so it sits at x -320 and y -100.
        const glm::vec2 pos{-480.0f + 160.0f * static_cast<float>(k % 7),
                            90.0f - 190.0f * static_cast<float>(k / 7)};
        // The caption must stay empty: the number is added below as its own child, so that the
        // marker can come first.
        auto* b = button("Level" + std::to_string(k), p, pos, "", {140, 140});
        // A closed level's button is switched off, and drawn in its own colour.
        b->getComponent<engine::Image>()->color = {0.95f, 0.58f, 0.12f};
        // Children by index: 0 the current-level marker, 1 the number, 2 the lock.
        auto* marker = image("Marker", b, {52, 52}, {48, 48}, "star", {1.0f, 0.85f, 0.2f});
        // Players count from 1 while Select_Level receives the index from 0, so the button marked
        // 9 sends 8.
        text("Number", b, {0, 0}, std::to_string(k + 1), 44);
        // Opaque: a closed level's number stays under its padlock.
        auto* lock = image("Lock", b, {0, 0}, {140, 140}, "rounded", {0.16f, 0.17f, 0.19f});
        image("LockIcon", lock, {0, 0}, {64, 64}, "lock");
        // Before a mode is picked the panel shows a new player's state.
        marker->setActive(k == 0);
        lock->setActive(k != 0);
        // Only the first level can be pressed at the start, in step with the lock shown on all the
        // others.
        b->getComponent<engine::Button>()->setEnabled(k == 0);
        bind(b, "Select_Level", {Value(k)});
        // Pushed in loop order, so a button's place in Levels is the same index that it sends to
        // Select_Level.
        menu_->Levels.push_back(b);
    }
    bind(back("LevelBack", p), "OpenMode_4m_Level");
    auto* home = button("LevelHome", p, {}, "Home", {180, 72});
    bind(kit::pinTo(home, kit::pin::BottomRight, {-kEdge, kEdge}), "BackMain_4m_Level");
    p->setActive(false);
}

GameObject* Builder::buildChoices(GameObject* canvas, const std::string& name,
                                  const std::string& title, const std::vector<Choice>& choices,
                                  glm::vec2 buttonSize, const char* op, const char* backOp) {
    auto* p = backdrop(name + "Panel", canvas);
    kit::pinTo(&text("Title", p, {}, title, 48)->gameObject(), kit::pin::Top, {0, -20});
    // The row is centred, its buttons 40 units apart.
    const float step = buttonSize.x + 40;
    // Kept as a float so that halving below does not lose the half for an even number of buttons.
    const float n = static_cast<float>(choices.size());
    for (std::size_t k = 0; k < choices.size(); ++k) {
        // Spreads the row evenly about the centre. Three buttons 240 wide have a step of 280 and
        // stand at -280, 0 and 280; four stand at -420, -140, 140 and 420.
        const float x = step * (static_cast<float>(k) - (n - 1) / 2);
        // What is sent is the value given in the file and not the button's place, so the entries
        // can be reordered there without changing what each one selects.
        bind(button(name + std::to_string(k), p, {x, 20}, choices[k].caption, buttonSize), op,
             {Value(choices[k].value)});
    }
    bind(back(name + "Back", p), backOp);
    p->setActive(false);
    return p;
}

// Built on the canvas like the other panels and left switched off; the menu gets the pointer so
// that it can raise the cover later.
void Builder::buildLoading(GameObject* canvas) {
    auto* p = stretch("LoadingPanel", canvas);
    menu_->Loading_Pannel = p;
    p->addComponent<engine::Image>()->color = {0.05f, 0.05f, 0.05f};
    // Right of centre: the large banner shown with the cover takes the
    // bottom-left corner.
    kit::pinTo(&text("LoadingText", p, {}, v_.loadingText, 44)->gameObject(), kit::pin::Right,
               {-60, 0});
    p->setActive(false);
}

}  // namespace main_menu

void buildMainMenu(engine::Scene& scene) {
    // Optional, so that the values can be filled inside the try and still be used after it.
    std::optional<main_menu::Values> values;
    try {
        // Only reading is guarded. The logic_error that bind throws for a wrong operation name is
        // a mistake in the code, not in the file, and passes through uncaught.
        values = main_menu::readValues();
    } catch (const engine::ValueFault& e) {
        engine::Log::error(std::string(e.what()) + "; the main menu cannot be built");
        // No menu object exists yet when reading fails, so this screen stands alone in the scene,
        // and its one button quits.
        buildUnplayable(scene, "The menu could not be loaded.", "Quit",
                        [] { engine::App::quit(); });
        return;
    }
    // The Builder is a temporary that dies at the end of this statement, while the listeners it
    // adds live on with the scene. They must therefore hold copies or pointers to scene objects,
    // never the Builder itself or its values by reference.
    main_menu::Builder(scene, std::move(*values)).build();
}

}  // namespace scenes
