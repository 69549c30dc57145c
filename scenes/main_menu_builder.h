#pragma once
// Builds scene 1, the main menu: its object tree and the wiring of every
// control to MianMenu and to the fit-out of the vehicle model on show. The
// values a designer tunes come from assets/menu/main_menu.json.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/widgets.h"
#include "scenes/value_kit.h"

class MianMenu;
class ChangeWheels;

namespace scenes::main_menu {

struct VehicleModel {
    std::string name, caption, mesh, paint;
    float scale = 1;
    int speed = 0, acceleration = 0, brake = 0;
    void fields(engine::FieldVisitor& v);
};

struct Choice {
    std::string caption;
    int value = 0;
    void fields(engine::FieldVisitor& v);
};

/// A wheel set or a flag of the garage's bars.
struct Item {
    std::string caption;
    glm::vec3 color{1};
    void fields(engine::FieldVisitor& v);
};

struct Values {
    std::string title, loadingText, rateLink, privacyLink;
    engine::AudioClip clickClip{{}, 0.1f};
    int vehiclePrice = 0;
    std::vector<VehicleModel> vehicles;  // three
    struct Showroom {
        glm::vec3 cameraAt{0}, lookAt{0, 0, 1}, shedShade{1};
        float fieldOfView = 50, shedScale = 1, floorSize = 14;
    } showroom;
    kit::Range volume, suspension;
    std::vector<std::string> modes;  // three
    std::vector<Choice> times, weathers;
    std::vector<Item> wheelSets;  // five
    std::vector<Item> flags;      // six
    void fields(engine::FieldVisitor& v);
};

/// Reads and checks the scene values; throws with the file name on a bad file.
Values readValues();

/// The fit-out of the garage model on show (the first of the menu's three
/// models that is active), or nullptr.
ChangeWheels* modelOnShow(const MianMenu& menu);
/// An operation of the fit-out on the model on show at the time it runs.
engine::Operation modelOperation(const char* op);

class Builder {
  public:
    Builder(engine::Scene& scene, Values values) : s_(scene), v_(std::move(values)) {}
    void build();

  private:
    // Widgets.
    engine::GameObject* widget(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                               glm::vec2 size);
    engine::GameObject* stretch(const std::string& name, engine::GameObject* parent);
    /// A full-size panel with a translucent dark backdrop.
    engine::GameObject* backdrop(const std::string& name, engine::GameObject* parent);
    engine::GameObject* image(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                              glm::vec2 size, const char* icon = nullptr,
                              glm::vec3 color = {1, 1, 1});
    engine::Text* text(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                       const std::string& t, float fontSize = 28);
    engine::GameObject* button(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                               const std::string& caption, glm::vec2 size = {240, 72});
    /// An option button (a drive side, a control scheme).
    engine::GameObject* option(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                               const std::string& caption);
    /// A panel's way back, in its bottom-left corner.
    engine::GameObject* back(const std::string& name, engine::GameObject* parent);
    engine::Slider* slider(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                           float lo, float hi);
    /// The coin balance, in the panel's top-left corner.
    engine::GameObject* coinLabel(const std::string& prefix, engine::GameObject* parent);

    // Wiring: a click runs the bound operations in the order they are bound.
    void bind(engine::GameObject* o, const char* op, std::vector<engine::Value> args = {});
    void click(engine::GameObject* o) { bind(o, "Play_Sound"); }
    /// Binds an operation of the fit-out on the vehicle model on show; `arg`
    /// is read when the control is used.
    void bindModel(engine::GameObject* o, const char* op,
                   std::function<std::vector<engine::Value>()> args = {});

    // Parts of the scene (main_menu.cpp).
    void buildMenu(engine::GameObject* canvas);
    void buildMain(engine::GameObject* canvas);
    void buildSettings(engine::GameObject* canvas);
    /// The CC-BY credits, opened from the settings panel.
    void buildCredits(engine::GameObject* canvas, engine::GameObject* settings);
    void buildMode(engine::GameObject* canvas);
    void buildLevels(engine::GameObject* canvas);
    /// A hidden panel `name`Panel with one row of buttons (times of day,
    /// weathers), each running `op` with its choice's value; `backOp` leads back.
    engine::GameObject* buildChoices(engine::GameObject* canvas, const std::string& name,
                                     const std::string& title, const std::vector<Choice>& choices,
                                     glm::vec2 buttonSize, const char* op, const char* backOp);
    void buildLoading(engine::GameObject* canvas);
    // The garage (main_menu_garage.cpp).
    void buildShowroom();
    engine::GameObject* buildModel(int index, engine::GameObject* parent);
    void buildGarage(engine::GameObject* canvas);
    void buildVehiclePanel(engine::GameObject* garage);
    void buildCustomizePanel(engine::GameObject* garage);
    void buildItemBar(engine::GameObject* bar, bool wheels);

    engine::Scene& s_;
    Values v_;
    MianMenu* menu_ = nullptr;
};

}  // namespace scenes::main_menu
