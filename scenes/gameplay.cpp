// Scene 2, "Gameplay": the builder's entry and the interface (HUD, the
// instruction, pause and settings panels, the end-of-level panels and their
// buttons). The world and the vehicles are in gameplay_world.cpp and
// gameplay_vehicles.cpp; the values in assets/gameplay/ and assets/levels/.
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "core/control_choice.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "engine/render/textures.h"
#include "engine/services/log.h"
#include "engine/services/prefs.h"
#include "engine/services/value_file.h"
#include "engine/ui/drive_widgets.h"
#include "engine/ui/focus.h"
#include "missions/cargo_watch.h"
#include "missions/game_play.h"
#include "missions/pause_game.h"
#include "platform/vehicle/vehicle_package.h"
#include "scenes/gameplay_build.h"
#include "scenes/looks.h"
#include "scenes/moving_parts.h"
#include "scenes/scenes.h"
#include "scenes/unplayable.h"
#include "scenes/widget_kit.h"
#include "vehicle/anim_control.h"
#include "vehicle/orbit_cam.h"
#include "vehicle/tractor_up_down.h"

namespace scenes {

void buildGameplay(engine::Scene& scene) {
    std::optional<gameplay::Values> values;
    try {
        values = gameplay::readValues();
    } catch (const engine::ValueFault& e) {
        engine::Log::error(std::string(e.what()) + "; the gameplay scene cannot be built");
        buildUnplayable(scene, "This level could not be loaded.", "Home",
                        [] { engine::Engine::current().loadScene(scene::MainMenu.index); });
        return;
    }
    gameplay::Builder(scene, std::move(*values), engine::Prefs::getInt(keys::Level),
                      control_choice::stored())
        .build();
    dressGameplay(scene);
}

}  // namespace scenes

namespace scenes::gameplay {
namespace {
using engine::GameObject;
using engine::Value;
namespace pin = kit::pin;
constexpr float kEdge = 24;  // reference units between a pinned widget and the safe area's edge

// A text in a box of its own size, so it can keep to a corner.
engine::Text* boxed(engine::Text* t, glm::vec2 box) {
    t->gameObject().getComponent<engine::RectTransform>()->size = box;
    return t;
}

/// Shows the steering control of the scheme in force: the wheel, the left
/// and right buttons, or neither when tilting steers. The scheme can change
/// in the level's settings panel, so it is looked at every frame.
class SteeringForScheme : public engine::Component {
    TRACTOR_COMPONENT(SteeringForScheme)
  public:
    GameObject* Wheel = nullptr;
    GameObject* Left = nullptr;
    GameObject* Right = nullptr;

    void Update() override {
        using platform::vehicle::ControlScheme;
        const ControlScheme s = platform::vehicle::vehiclePackage().controlScheme();
        show(Wheel, s == ControlScheme::SteeringWheel);
        show(Left, s == ControlScheme::Buttons);
        show(Right, s == ControlScheme::Buttons);
    }
    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, Wheel, Left, Right); }

  private:
    static void show(GameObject* o, bool on) {
        if (o && o->activeSelf() != on) o->setActive(on);
    }
};

/// Takes HUD widgets that stand where the panels' buttons come off the
/// screen while any panel is up (pause, settings, the end of the level),
/// and brings them back when the last one closes.
class ClearOfPanels : public engine::Component {
    TRACTOR_COMPONENT(ClearOfPanels)
  public:
    std::vector<GameObject*> Widgets;
    std::vector<GameObject*> Panels;

    void Update() override {
        const bool panelUp = std::any_of(Panels.begin(), Panels.end(),
                                         [](GameObject* p) { return p && p->activeInHierarchy(); });
        for (GameObject* w : Widgets)
            if (w && w->activeSelf() == panelUp) w->setActive(!panelUp);
    }
    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, Widgets, Panels); }
};
}  // namespace

Builder::Builder(engine::Scene& scene, Values values, int level,
                 std::optional<platform::vehicle::ControlScheme> control)
    : s_(scene), v_(std::move(values)), level_(level), control_(control) {}

void Builder::build() {
    buildEnvironment();
    buildLevels();
    buildInterface();
    buildVehicles();
    fitLamps();
    moving_parts::placeInGameplay(s_, vehicles_);
    plantFields();  // after the moving scenery, which keeps its ground too
    fitLever();
    fitTowView();
}

void Builder::fitTowView() {
    if (!towLevel()) return;
    // From above, the camera circles a point a quarter of the way back to
    // the car in tow and stands a fifth farther off: the car is in the
    // picture with the vehicle, above the driving controls, and the arrow ahead of
    // the vehicle stays clear of the clock.
    constexpr float kTowardTheCar = 0.25f, kFartherOff = 1.2f;
    for (GameObject* car : vehicles_) {
        if (!car) continue;
        GameObject* middle = marker("TrainMiddle", car, {v_.towAt * kTowardTheCar, glm::vec3(0)});
        for (engine::Transform* t : car->transform().children())
            if (auto* orbit = t->gameObject().getComponent<OrbitCam>()) {
                orbit->target = middle;
                orbit->distance *= kFartherOff;
            }
    }
}

void Builder::fitLever() {
    if (!ui_.hud) return;
    std::vector<GameObject*> lever;
    for (engine::Transform* t : ui_.hud->transform().children())
        if (GameObject& o = t->gameObject(); o.getComponent<TractorUpDown>()) {
            lever.push_back(&o);
            if (GameObject* caption = kit::childNamed(ui_.hud, o.name + "Caption"))
                lever.push_back(caption);
        }
    // The lever works the front lift, which only the on-site work asks for;
    // on the other levels it would stand in the way for nothing.
    const Level* level = currentLevel();
    if (!level || !level->onSite) {
        for (GameObject* o : lever) o->setActive(false);
        return;
    }
    auto* clear = ui_.hud->addComponent<ClearOfPanels>();
    clear->Widgets = lever;
    clear->Panels = {ui_.paused,        ui_.settings,  ui_.completePanel,
                     ui_.gameOverPanel, ui_.failPanel, ui_.loadAds};
}

// ------------------------------------------------------------------ widgets

GameObject* Builder::widget(const std::string& name, GameObject* parent, glm::vec2 pos,
                            glm::vec2 size) {
    return kit::widget(s_, name, parent, pos, size);
}

GameObject* Builder::stretch(const std::string& name, GameObject* parent, float dim) {
    auto* o = kit::stretch(s_, name, parent);
    if (dim > 0) {
        auto* img = o->addComponent<engine::Image>();
        img->color = {0, 0, 0};
        img->alpha = dim;
    }
    return o;
}

engine::Text* Builder::text(const std::string& name, GameObject* parent, glm::vec2 pos,
                            const std::string& t, float fontSize) {
    return kit::text(s_, name, parent, pos, t, fontSize, {640, fontSize * 3.2f});
}

GameObject* Builder::button(const std::string& name, GameObject* parent, glm::vec2 pos,
                            const std::string& caption, glm::vec2 size, const char* icon) {
    auto* o = widget(name, parent, pos, size);
    o->addComponent<engine::Image>()->sprite = engine::textures::icon("rounded");
    o->addComponent<engine::Button>();
    if (icon) {
        auto* i = widget("Icon", o, {0, 0}, size * 0.6f);
        i->addComponent<engine::Image>()->sprite = engine::textures::icon(icon);
    }
    if (!caption.empty()) text("Caption", o, {0, 0}, caption, 28);
    return o;
}

template <class C>
void Builder::bind(GameObject* o, const char* op, std::vector<Value> args) {
    C probe;
    int arity = -1;
    if (!engine::findOperation(probe, op, &arity) || arity != static_cast<int>(args.size()))
        throw std::logic_error(std::string(C::ClassName) + " has no operation " + op);
    // The live component is looked up at the click: which controller runs
    // depends on the level, and a button outlives nothing it calls.
    o->getComponent<engine::Button>()->addListener([op, args] {
        if (C* c = engine::Engine::current().findLive<C>()) engine::findOperation(*c, op)(args);
    });
}

// -------------------------------------------------------------------- HUD

void Builder::buildInterface() {
    auto* canvas = stretch("Canvas", nullptr);
    buildHud(canvas);
    buildPanels(canvas);

    auto* pause = s_.create("PauseMenu")->addComponent<PauseGame>();
    pause->Paused = ui_.paused;
    pause->ster = ui_.steerChoice;
    pause->tillt = ui_.tiltChoice;
    pause->Both = ui_.buttonsChoice;
    pause->SettingPannel = ui_.settings;
}

void Builder::buildHud(GameObject* canvas) {
    auto* hud = stretch("Hud", canvas);
    ui_.hud = hud;
    // The clock along the top edge, the checkpoints in the top-left corner,
    // the buttons down the right edge, the driving controls in the bottom
    // corners: each keeps to its place at any screen shape.
    // Counters on dark plates: the sky and the road behind them are light.
    auto* timerPlate = widget("TimerPlate", hud, {}, {220, 64});
    timerPlate->addComponent<engine::Image>();
    kit::pinTo(timerPlate, pin::Top, {0, -12});
    widget("TimerIcon", timerPlate, {-70, 0}, {48, 48})->addComponent<engine::Image>()->sprite =
        engine::textures::icon("timer");
    ui_.timer = boxed(text("TimerText", timerPlate, {25, 0}, v_.text("timer"), 40), {130, 60});
    auto* checkPlate = widget("CheckPlate", hud, {}, {230, 64});
    checkPlate->addComponent<engine::Image>();
    kit::pinTo(checkPlate, pin::TopLeft, {kEdge, -12});
    widget("CheckIcon", checkPlate, {-80, 0}, {48, 48})->addComponent<engine::Image>()->sprite =
        engine::textures::icon("checkpoint");
    ui_.checks = boxed(text("CheckText", checkPlate, {20, 0}, v_.text("checks"), 36), {150, 60});

    if (cargoLevel()) {
        auto* warning = boxed(text("CargoWarning", hud, {}, "", 40), {640, 60});
        kit::pinTo(&warning->gameObject(), pin::Top, {0, -96});
        warning->color = {1, 0.45f, 0.2f};
        warning->gameObject().addComponent<CargoWarning>()->message = v_.text("cargoSlipping");
    }

    auto* pauseButton = button("PauseButton", hud, {}, "", {80, 80}, "pause");
    bind<PauseGame>(kit::pinTo(pauseButton, pin::TopRight, {-kEdge, -12}), "PauesGame");
    auto* settingsButton = button("SettingsButton", hud, {}, "", {80, 80}, "settings");
    bind<PauseGame>(kit::pinTo(settingsButton, pin::TopRight, {-kEdge - 100, -12}),
                    "OpenSettingPannel");

    // The camera cycle and the steer / tilt pair belong to the checkpoint
    // controller; a cargo level has neither.
    const bool checkpointController = !cargoLevel();
    ui_.cameraButton = button("CameraButton", hud, {}, "", {80, 80}, "camera");
    kit::pinTo(ui_.cameraButton, pin::TopRight, {-kEdge, -112});
    bind<GamePlay>(ui_.cameraButton, "CameraChange");
    ui_.cameraButton->setActive(checkpointController);
    // A pair of toggles: the one on show offers the other scheme.
    ui_.ster = button("SteerToggle", hud, {}, "", {80, 80}, "steering_wheel");
    kit::pinTo(ui_.ster, pin::TopRight, {-kEdge, -212});
    bind<GamePlay>(ui_.ster, "Steer");
    bind<PauseGame>(ui_.ster, "Steer");
    ui_.tillt = button("TiltToggle", hud, {}, "", {80, 80}, "tilt");
    kit::pinTo(ui_.tillt, pin::TopRight, {-kEdge, -212});
    bind<GamePlay>(ui_.tillt, "Tilt");
    bind<PauseGame>(ui_.tillt, "Tilt");
    const bool tiltInUse = control_ == platform::vehicle::ControlScheme::Tilt;
    ui_.ster->setActive(checkpointController && tiltInUse);
    ui_.tillt->setActive(checkpointController && !tiltInUse);

    // Left-hand drive: steering in the bottom-left corner, pedals in the
    // bottom-right; right-hand drive mirrors them.
    ui_.joyStick = stretch("JoyStick", hud);
    const bool rightHand = engine::Prefs::getInt(keys::DriveSide) == 1;
    const glm::vec2 steerCorner = rightHand ? pin::BottomRight : pin::BottomLeft;
    const glm::vec2 pedalCorner = rightHand ? pin::BottomLeft : pin::BottomRight;
    // Offsets from a bottom corner, measured inwards whichever corner it is.
    auto from = [](glm::vec2 corner, float in, float up) {
        return glm::vec2(corner.x == 0 ? in : -in, up);
    };
    auto* wheel = kit::pinTo(widget("SteeringWheel", ui_.joyStick, {}, {240, 240}), steerCorner,
                             from(steerCorner, kEdge + 16, kEdge + 16));
    wheel->addComponent<engine::Image>()->sprite = engine::textures::icon("steering_wheel");
    engine::SteeringWheelControl::attach(*wheel);
    // The touch buttons' scheme steers with a left and a right button where
    // the wheel would be.
    auto* left = widget("LeftButton", ui_.joyStick, {}, {150, 150});
    kit::pinTo(left, steerCorner, from(steerCorner, kEdge + (rightHand ? 176 : 16), kEdge + 16));
    left->addComponent<engine::Image>()->sprite = engine::textures::icon("left");
    engine::DriveButton::attach(*left, engine::DriveButton::Action::Left);
    auto* right = widget("RightButton", ui_.joyStick, {}, {150, 150});
    kit::pinTo(right, steerCorner, from(steerCorner, kEdge + (rightHand ? 16 : 176), kEdge + 16));
    right->addComponent<engine::Image>()->sprite = engine::textures::icon("right");
    engine::DriveButton::attach(*right, engine::DriveButton::Action::Right);
    auto* gas = kit::pinTo(widget("GasButton", ui_.joyStick, {}, {130, 170}), pedalCorner,
                           from(pedalCorner, kEdge + 16, kEdge + 16));
    gas->addComponent<engine::Image>()->sprite = engine::textures::icon("gas");
    engine::DriveButton::attach(*gas, engine::DriveButton::Action::Accelerate);
    auto* brake = kit::pinTo(widget("BrakeButton", ui_.joyStick, {}, {130, 130}), pedalCorner,
                             from(pedalCorner, kEdge + 166, kEdge + 16));
    brake->addComponent<engine::Image>()->sprite = engine::textures::icon("brake");
    engine::DriveButton::attach(*brake, engine::DriveButton::Action::Brake);
    auto* scheme = ui_.joyStick->addComponent<SteeringForScheme>();
    scheme->Wheel = wheel;
    scheme->Left = left;
    scheme->Right = right;
    // Until its first frame, as the stored scheme has it.
    using platform::vehicle::ControlScheme;
    wheel->setActive(control_ == ControlScheme::SteeringWheel);
    left->setActive(control_ == ControlScheme::Buttons);
    right->setActive(control_ == ControlScheme::Buttons);

    // The on-site controls, shown by the on-site switch: along the bottom
    // edge, clear of the pedals and the speed readout over them.
    ui_.buton1 = button("Buton1", hud, {}, v_.text("lift"), {200, 80});
    bind<AnimControl>(kit::pinTo(ui_.buton1, pin::Bottom, {-240, 200}), "LiftUp");
    ui_.buton2 = button("Buton2", hud, {}, v_.text("lower"), {200, 80});
    bind<AnimControl>(kit::pinTo(ui_.buton2, pin::Bottom, {0, 200}), "ChangeNewMaterial");
    ui_.butonHand = button("ButonHand", hud, {}, v_.text("hand"), {220, 80});
    kit::pinTo(ui_.butonHand, pin::Bottom, {250, 200});
    bind<GamePlay>(ui_.butonHand, "OnLevelComplete");
    for (GameObject* o : {ui_.buton1, ui_.buton2, ui_.butonHand}) o->setActive(false);
}

// ------------------------------------------------------------------ panels

void Builder::buildPanels(GameObject* canvas) {
    const Level* level = currentLevel();

    ui_.instructionPanel = stretch("InstructionPanel", canvas, 0.6f);
    text("Title", ui_.instructionPanel, {0, 180},
         level ? "LEVEL " + std::to_string(level_ + 1) + ": " + level->title
               : v_.text("instructionTitle"),
         44);
    ui_.instruction =
        text("InsText", ui_.instructionPanel, {0, 30}, v_.text("instructionTitle"), 36);
    auto* go = button("InstructionOk", ui_.instructionPanel, {0, -180}, v_.text("instructionOk"),
                      {240, 80});
    bind<GamePlay>(go, "InstExit");
    go->addComponent<engine::KeyShortcut>();  // Esc closes the panel as GO does
    ui_.instructionPanel->setActive(false);

    ui_.paused = stretch("Paused", canvas, 0.6f);
    // The pause and end panels keep their column to the right, clear of the
    // HUD's buttons down the right edge: the large banner shown with them
    // stands in the bottom-left corner.
    auto column = [&](GameObject* panel) {
        return kit::pinTo(widget("Column", panel, {}, {440, 560}), pin::Right, {-120, 0});
    };
    auto* pauseColumn = column(ui_.paused);
    text("Title", pauseColumn, {0, 180}, v_.text("paused"), 52);
    bind<PauseGame>(button("ResumeButton", pauseColumn, {0, 40}, v_.text("resume")), "ResumeGame");
    bind<PauseGame>(button("PauseRetry", pauseColumn, {0, -60}, v_.text("retry")), "RetryGame");
    bind<PauseGame>(button("PauseHome", pauseColumn, {0, -160}, v_.text("home")), "Home");
    ui_.paused->setActive(false);

    ui_.settings = stretch("SettingPannel", canvas, 0.6f);
    text("Title", ui_.settings, {0, 200}, v_.text("settings"), 48);
    auto* steer = button("SteerChoice", ui_.settings, {-260, 40}, v_.text("steer"));
    bind<PauseGame>(steer, "Steer");
    auto* tilt = button("TiltChoice", ui_.settings, {0, 40}, v_.text("tilt"));
    bind<PauseGame>(tilt, "Tilt");
    auto* both = button("ButtonsChoice", ui_.settings, {260, 40}, v_.text("buttons"));
    bind<PauseGame>(both, "BothWay");
    // The unusable one of the three is the scheme in use.
    for (GameObject* o : {steer, tilt, both}) o->getComponent<engine::Button>()->option = true;
    ui_.steerChoice = steer->getComponent<engine::Button>();
    ui_.tiltChoice = tilt->getComponent<engine::Button>();
    ui_.buttonsChoice = both->getComponent<engine::Button>();
    bind<PauseGame>(button("RateButton", ui_.settings, {-140, -150}, v_.text("rate")), "OpenUrl",
                    {Value(v_.rateLink)});
    bind<PauseGame>(button("SettingsClose", ui_.settings, {140, -150}, v_.text("close")),
                    "CloseSettingPannel");
    ui_.settings->setActive(false);

    // The end-of-level panels, one of which a controller shows.
    auto endPanel = [&](const char* name, const std::string& title, const char* prefix) {
        auto* p = stretch(name, canvas, 0.65f);
        auto* c = column(p);
        text("Title", c, {0, 170}, title, 48);
        // Why a level was lost: a child of the panel itself, where the
        // controllers look for it, in line with the column.
        auto* reason = boxed(text("Reason", p, {}, "", 36), {440, 54});
        kit::pinTo(&reason->gameObject(), pin::Right, {-120, 110});
        auto* home = button(std::string(prefix) + "Home", c, {0, -160}, v_.text("home"));
        bind<PauseGame>(home, "Home");
        home->addComponent<engine::KeyShortcut>();  // Esc: back to the menu
        bind<PauseGame>(button(std::string(prefix) + "Retry", c, {0, -60}, v_.text("retry")),
                        "RetryGame");
        p->setActive(false);
        return p;
    };
    ui_.completePanel = endPanel("LevelCompletePanel", v_.text("complete"), "Complete");
    ui_.nextBtn =
        button("NextBtn", kit::childNamed(ui_.completePanel, "Column"), {0, 40}, v_.text("next"));
    bind<PauseGame>(ui_.nextBtn, "Next");
    ui_.gameOverPanel = endPanel("GameOverPanel", v_.text("gameOver"), "GameOver");
    ui_.failPanel = endPanel("LevelFailPanel", v_.text("fail"), "Fail");

    // Over everything while the end-of-level banner and interstitial come up.
    ui_.loadAds = stretch("LoadADs", canvas, 0.85f);
    kit::pinTo(
        &boxed(text("Text", ui_.loadAds, {}, v_.text("loadingAds"), 40), {480, 64})->gameObject(),
        pin::Right, {-60, 0});
    ui_.loadAds->setActive(false);
}

}  // namespace scenes::gameplay
