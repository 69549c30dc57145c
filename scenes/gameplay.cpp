// Scene 2, "Gameplay": the builder's entry and the interface (HUD, the
// instruction, pause and settings panels, the end-of-level panels and their
// buttons). The world and the vehicles are in gameplay_world.cpp and
// gameplay_vehicles.cpp; the values in assets/gameplay/ and assets/levels/.
#include <optional>
#include <stdexcept>

#include "core/keys.h"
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

namespace scenes {

void buildGameplay(engine::Scene& scene) {
    std::optional<gameplay::Values> values;
    try {
        values = gameplay::readValues();
    } catch (const engine::ValueFault& e) {
        engine::Log::error(std::string(e.what()) + "; the gameplay scene cannot be built");
        buildUnplayable(scene, "This level could not be loaded.", "Home",
                        [] { engine::Engine::current().loadScene(1); });
        return;
    }
    gameplay::Builder(scene, std::move(*values), engine::Prefs::getInt(keys::Level),
                      engine::Prefs::getInt(keys::Control))
        .build();
    dressGameplay(scene);
}

}  // namespace scenes

namespace scenes::gameplay {
namespace {
using engine::GameObject;
using engine::Value;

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
    void fields(engine::FieldVisitor& v) override {
        v("Wheel", Wheel);
        v("Left", Left);
        v("Right", Right);
    }

  private:
    static void show(GameObject* o, bool on) {
        if (o && o->activeSelf() != on) o->setActive(on);
    }
};
}  // namespace

Builder::Builder(engine::Scene& scene, Values values, int level, int control)
    : s_(scene), v_(std::move(values)), level_(level), control_(control) {}

void Builder::build() {
    buildEnvironment();
    buildLevels();
    buildInterface();
    buildVehicles();
    fitLamps();
    moving_parts::placeInGameplay(s_, vehicles_);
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
    widget("TimerIcon", hud, {-90, 318}, {48, 48})->addComponent<engine::Image>()->sprite =
        engine::textures::icon("timer");
    ui_.timer = text("TimerText", hud, {40, 318}, v_.text("timer"), 40);
    widget("CheckIcon", hud, {-580, 318}, {48, 48})->addComponent<engine::Image>()->sprite =
        engine::textures::icon("checkpoint");
    ui_.checks = text("CheckText", hud, {-440, 318}, v_.text("checks"), 36);

    if (cargoLevel()) {
        auto* warning = text("CargoWarning", hud, {0, 240}, "", 40);
        warning->color = {1, 0.45f, 0.2f};
        warning->gameObject().addComponent<CargoWarning>()->message = v_.text("cargoSlipping");
    }

    bind<PauseGame>(button("PauseButton", hud, {590, 310}, "", {80, 80}, "pause"), "PauesGame");
    bind<PauseGame>(button("SettingsButton", hud, {490, 310}, "", {80, 80}, "settings"),
                    "OpenSettingPannel");

    // The camera cycle and the steer / tilt pair belong to the checkpoint
    // controller; a cargo level has neither.
    const bool checkpointController = !cargoLevel();
    ui_.cameraButton = button("CameraButton", hud, {590, 210}, "", {80, 80}, "camera");
    bind<GamePlay>(ui_.cameraButton, "CameraChange");
    ui_.cameraButton->setActive(checkpointController);
    // A pair of toggles: the one on show offers the other scheme.
    ui_.ster = button("SteerToggle", hud, {590, 110}, "", {80, 80}, "steering_wheel");
    bind<GamePlay>(ui_.ster, "Steer");
    bind<PauseGame>(ui_.ster, "Steer");
    ui_.tillt = button("TiltToggle", hud, {590, 110}, "", {80, 80}, "tilt");
    bind<GamePlay>(ui_.tillt, "Tilt");
    bind<PauseGame>(ui_.tillt, "Tilt");
    const bool tiltInUse = control_ == 1;
    ui_.ster->setActive(checkpointController && tiltInUse);
    ui_.tillt->setActive(checkpointController && !tiltInUse);

    // Left-hand drive: steering on the left, pedals on the right; right-hand
    // drive mirrors them.
    ui_.joyStick = stretch("JoyStick", hud);
    const float side = engine::Prefs::getInt(keys::DriveSide) == 1 ? -1.0f : 1.0f;
    auto at = [side](float x, float y) { return glm::vec2(x * side, y); };
    auto* wheel = widget("SteeringWheel", ui_.joyStick, at(-480, -200), {240, 240});
    wheel->addComponent<engine::Image>()->sprite = engine::textures::icon("steering_wheel");
    engine::SteeringWheelControl::attach(*wheel);
    // The touch buttons' scheme steers with a left and a right button where
    // the wheel would be.
    auto* left = widget("LeftButton", ui_.joyStick, at(-480, -220) + glm::vec2(-85, 0), {150, 150});
    left->addComponent<engine::Image>()->sprite = engine::textures::icon("left");
    engine::DriveButton::attach(*left, engine::DriveButton::Action::Left);
    auto* right =
        widget("RightButton", ui_.joyStick, at(-480, -220) + glm::vec2(85, 0), {150, 150});
    right->addComponent<engine::Image>()->sprite = engine::textures::icon("right");
    engine::DriveButton::attach(*right, engine::DriveButton::Action::Right);
    auto* gas = widget("GasButton", ui_.joyStick, at(540, -220), {130, 170});
    gas->addComponent<engine::Image>()->sprite = engine::textures::icon("gas");
    engine::DriveButton::attach(*gas, engine::DriveButton::Action::Accelerate);
    auto* brake = widget("BrakeButton", ui_.joyStick, at(390, -240), {130, 130});
    brake->addComponent<engine::Image>()->sprite = engine::textures::icon("brake");
    engine::DriveButton::attach(*brake, engine::DriveButton::Action::Brake);
    auto* scheme = ui_.joyStick->addComponent<SteeringForScheme>();
    scheme->Wheel = wheel;
    scheme->Left = left;
    scheme->Right = right;
    // Until its first frame, as the stored scheme has it.
    wheel->setActive(control_ == 0);
    left->setActive(control_ == 2);
    right->setActive(control_ == 2);

    // The on-site controls, shown by the on-site switch.
    ui_.buton1 = button("Buton1", hud, {-260, -250}, v_.text("lift"), {200, 80});
    bind<AnimControl>(ui_.buton1, "LiftUp");
    ui_.buton2 = button("Buton2", hud, {0, -250}, v_.text("lower"), {200, 80});
    bind<AnimControl>(ui_.buton2, "ChangeNewMaterial");
    ui_.butonHand = button("ButonHand", hud, {260, -250}, v_.text("hand"), {220, 80});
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
    // The pause and end panels keep to the right: the large banner shown with
    // them stands in the bottom-left corner.
    text("Title", ui_.paused, {360, 180}, v_.text("paused"), 52);
    bind<PauseGame>(button("ResumeButton", ui_.paused, {360, 40}, v_.text("resume")), "ResumeGame");
    bind<PauseGame>(button("PauseRetry", ui_.paused, {360, -60}, v_.text("retry")), "RetryGame");
    bind<PauseGame>(button("PauseHome", ui_.paused, {360, -160}, v_.text("home")), "Home");
    ui_.paused->setActive(false);

    ui_.settings = stretch("SettingPannel", canvas, 0.6f);
    text("Title", ui_.settings, {0, 200}, v_.text("settings"), 48);
    auto* steer = button("SteerChoice", ui_.settings, {-260, 40}, v_.text("steer"));
    bind<PauseGame>(steer, "Steer");
    auto* tilt = button("TiltChoice", ui_.settings, {0, 40}, v_.text("tilt"));
    bind<PauseGame>(tilt, "Tilt");
    auto* both = button("ButtonsChoice", ui_.settings, {260, 40}, v_.text("buttons"));
    bind<PauseGame>(both, "BothWay");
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
        text("Title", p, {360, 170}, title, 56);
        text("Reason", p, {360, 110}, "", 36);  // why a level was lost
        auto* home = button(std::string(prefix) + "Home", p, {360, -160}, v_.text("home"));
        bind<PauseGame>(home, "Home");
        home->addComponent<engine::KeyShortcut>();  // Esc: back to the menu
        bind<PauseGame>(button(std::string(prefix) + "Retry", p, {360, -60}, v_.text("retry")),
                        "RetryGame");
        p->setActive(false);
        return p;
    };
    ui_.completePanel = endPanel("LevelCompletePanel", v_.text("complete"), "Complete");
    ui_.nextBtn = button("NextBtn", ui_.completePanel, {360, 40}, v_.text("next"));
    bind<PauseGame>(ui_.nextBtn, "Next");
    ui_.gameOverPanel = endPanel("GameOverPanel", v_.text("gameOver"), "GameOver");
    ui_.failPanel = endPanel("LevelFailPanel", v_.text("fail"), "Fail");

    // Over everything while the end-of-level banner and interstitial come up.
    ui_.loadAds = stretch("LoadADs", canvas, 0.85f);
    text("Text", ui_.loadAds, {0, 0}, v_.text("loadingAds"), 40);
    ui_.loadAds->setActive(false);
}

}  // namespace scenes::gameplay
