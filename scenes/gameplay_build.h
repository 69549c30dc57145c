#pragma once
// Builds scene 2, "Gameplay": the 14 levels, the four vehicles with their
// level controller, the HUD, the pause and settings panels and the end-of-level
// panels. Every value a designer tunes comes from assets/gameplay/scene.json
// and the level files it lists (assets/levels/levelNN.json).
//
// The stored level decides, when the scene is built, which controller each
// vehicle carries: the level file's "controller" (GamePlay or GamePlay1), so
// that exactly the controller running the level is live. A level number
// without a level file gets the checkpoint controller, which reports it and
// ends the level cleanly.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/constants.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/render/environment.h"
#include "engine/ui/widgets.h"
#include "platform/vehicle/vehicle_package.h"
#include "scenes/crops.h"
#include "scenes/value_kit.h"

class GamePlay;
class GamePlay1;
class MissionController;
class PauseGame;

namespace scenes::gameplay {

/// A position and rotation (Euler degrees) in the world.
/// A file writes it inside the object it places: "at" ([x, z] on the ground
/// or [x, y, z]), then "rotation" [x, y, z] or "heading" (the yaw) or both.
struct Placement {
    glm::vec3 position{0};
    glm::vec3 rotation{0};
    void fields(engine::FieldVisitor& v);
};

/// An object of the world: scenery, a marker, a volume.
struct Thing {
    enum class Body { None, Solid, Trigger };
    std::string name, mesh, tag = "Untagged", texture;
    Placement at;
    glm::vec3 scale{1};
    glm::vec3 color{1};
    Body collider = Body::None;
    glm::vec3 size{1}, center{0};  // collider box, in the object's space
    bool active = true;
    std::vector<std::string> components;  // LevelFail, Passanger
    float pess = 0;                       // a passenger's starting walk parameter
    void fields(engine::FieldVisitor& v);
};

/// A part every vehicle carries (flag, arrows, hitch): where it sits in its
/// parent's space, its size and colour; its mesh is the builder's.
struct Fitting {
    Placement at;
    glm::vec3 scale{1};
    glm::vec3 color{1};
    void fields(engine::FieldVisitor& v);
};

/// One stop of a level's route, in driving order.
struct RoutePoint {
    enum class Kind { Checkpoint, Checkpoint2, Parking, End, Completing };
    Kind kind = Kind::Checkpoint;
    glm::vec3 position{0};
    std::optional<float> heading;  // default: along the road into it
    void fields(engine::FieldVisitor& v);
};

/// The on-site control switch of a level (ThirdScript).
struct OnSite {
    glm::vec3 cylinder{0}, check{0}, block{0};
    Placement camera, lift;
    void fields(engine::FieldVisitor& v);
};

struct Level {
    std::string file, title, controller, road;
    int time = 0;
    Placement start;
    std::optional<glm::vec3> p1;
    std::vector<RoutePoint> route;
    std::optional<Placement> truckSetPos;
    std::optional<Placement> finish;  // a finish volume (LevelComplete on the vehicle)
    std::optional<OnSite> onSite;
    std::vector<Thing> objects;
    std::vector<CropField> crops;  // fields of the crops in scene.json, decoration only
    void fields(engine::FieldVisitor& v);
};

/// Trees on the skyline: billboards scattered in a ring round the levels,
/// beyond where any level reaches, so the land does not end bare.
struct TreeLine {
    int trees = 0;
    float from = 200, to = 420;         // metres from the middle of the world
    glm::vec2 height{9, 16};            // metres, smallest and largest
    std::vector<std::string> textures;  // one billboard kind each
    void fields(engine::FieldVisitor& v);
};

/// The look of one time of day (the stored "Time" picks one).
struct TimeOfDay {
    glm::vec3 sunDirection{0, -1, 0}, sunColor{1};
    float sunIntensity = 1;
    glm::vec3 ambient{0.4f}, sky{0.3f, 0.5f, 0.8f}, horizon{0.7f}, fog{0.7f};
    float fogStart = 120, fogEnd = 600;
    float stars = 0;      // 0 none, 1 a clear night's worth
    bool lights = false;  // headlights and lit windows
    void fields(engine::FieldVisitor& v);
};

struct VehicleModel {
    std::string name, mesh, paint;
    float scale = 1;
    void fields(engine::FieldVisitor& v);
};

struct WheelSet {
    glm::vec3 color{1};  // of the rims
    void fields(engine::FieldVisitor& v);
};

struct CameraSpec {
    std::string name;
    Placement at;  // in the vehicle's space
    float depth = 0;
    bool active = false;
    std::optional<Placement> towing;  // where it stands instead while a car is in tow
    void fields(engine::FieldVisitor& v);
};

struct Values {
    std::vector<std::string> levelFiles;       // 14, by level number
    std::vector<std::optional<Level>> levels;  // 14, by level number; none: its file is unusable
    std::vector<VehicleModel> vehicles;        // 4, by vehicle index
    float mass = 1;
    glm::vec3 colliderSize{1}, colliderCenter{0};
    std::array<glm::vec3, 4> corners{};  // front-left, front-right, rear-left, rear-right
    float frontWheelScale = 1, rearWheelScale = 1;
    std::vector<WheelSet> wheelSets;
    Fitting flag, arrow, guideArrow;
    float towingArrowScale = 1;  // the arrow grows by it where the chase camera stands back
    Fitting join1, join2;        // the parking hitch and the tow bar
    Fitting hook;                // at the end of the parking hitch, in its space
    float hitchSeconds = 1;
    std::vector<CameraSpec> cameras;
    glm::vec3 towAt{0};
    std::vector<std::string> towPaints;  // 7
    // The towed car's body, rear wheels and hitch, in its own space.
    float towMass = 1;
    glm::vec3 towSize{1}, towCenter{0}, towHitch{0};
    float towSwingLimit = 60, towTwistLimit = 25;  // degrees
    std::vector<glm::vec3> towWheels;
    float towWheelRadius = 0.4f;
    std::vector<std::string> obstacles;  // scenery meshes that get a solid mesh collider
    std::vector<Thing> cargo;            // at least 7
    float cargoGrip = 0.8f;              // the pieces' friction on the bed
    float cargoMass = 40;                // kilograms, each piece
    glm::vec2 terrainSize{500};
    std::vector<std::string> terrainLayers;
    float roadWidth = 8;
    int rainParticles = 2500;
    TreeLine treeLine;
    Crops crops;
    engine::Overcast rainLook;          // how rain greys the hour
    std::vector<TimeOfDay> timesOfDay;  // by stored "Time"; a value outside them is noon
    int noon = 0;                       // the entry for a "Time" outside the list
    glm::vec3 bayTargetDim{0.3f}, bayTargetLit{0.3f, 1, 0.4f};
    engine::AudioClip checkpointSound;
    mutable std::map<std::string, std::string> texts;  // a missing one is added as its key
    std::string rateLink;
    // The garage's suspension sliders (assets/menu/main_menu.json): a saved
    // distance outside them is brought inside.
    kit::Range suspension{0, 0.4f};

    /// A text of the scene; a missing one logs its key and shows it.
    const std::string& text(const std::string& key) const;
    /// The values of scene.json (the levels are read from their own files).
    void fields(engine::FieldVisitor& v);
};

/// Reads and checks scene.json and every level file. A fault in scene.json
/// throws engine::ValueFault naming file and key; a level file with a fault
/// leaves its level out with one error line.
Values readValues();

inline constexpr int kVehicleCount = 4;
inline constexpr int kTowCars = 7;

/// The x-z rectangle a flat thing on the ground covers.
struct GroundPatch {
    glm::vec2 min{0}, max{0};
};
/// Metres between two surfaces laid one over the other: enough for the depth
/// buffer to keep them apart at every distance the fog lets one see.
inline constexpr float kGroundStep = 0.03f;
/// How high each patch lies above the terrain: each one step above the highest
/// patch under it that it overlaps; bigger patches lie lower.
std::vector<float> stackGroundPatches(const std::vector<GroundPatch>& patches);
/// The height of a ring's middle above the ground: what the arrow points at.
inline constexpr float kRingSight = 3.4f;

class Builder {
  public:
    /// `level` and `control` are the stored "Level" and "Control".
    Builder(engine::Scene& scene, Values values, int level,
            std::optional<platform::vehicle::ControlScheme> control);
    void build();

  private:
    // World (gameplay_world.cpp).
    void buildEnvironment();
    void buildTreeLine();
    void buildLevels();
    void buildLevel(engine::GameObject* root, const Level& level);
    /// The road, `roadLift` above the terrain, and the stops along it.
    void buildRoute(engine::GameObject* root, const Level& level, float roadLift);
    /// What shows a stop (ring, arch or bay); paint lies `paintLift` above the terrain.
    void buildStopLook(engine::GameObject* stop, RoutePoint::Kind kind, float paintLift);
    /// The light and sky of the stored "Time".
    void applyTimeOfDay(engine::Environment& environment);
    /// Headlights on every vehicle when the time of day wants them.
    void fitLamps();
    const TimeOfDay& timeOfDay() const;
    /// Returns the on-site camera.
    engine::GameObject* buildOnSite(engine::GameObject* root, const OnSite& site);
    engine::GameObject* thing(const Thing& t, engine::GameObject* parent);
    engine::GameObject* marker(const std::string& name, engine::GameObject* parent,
                               const Placement& at);
    /// The stored level's crop fields, clear of its route and its scenery
    /// (gameplay_crops.cpp); only its root is ever shown, so only its fields grow.
    void plantFields();

    // Vehicles (gameplay_vehicles.cpp).
    void buildVehicles();
    engine::GameObject* buildVehicle(int index);
    /// The body's mesh (returned), its rigid body and collider, the driving controller.
    engine::GameObject* buildChassis(engine::GameObject* car, const VehicleModel& vm);
    /// ChangeWheels with every wheel set and the flag.
    void fitOut(engine::GameObject* car, engine::GameObject* body, const VehicleModel& vm);
    void buildCameras(engine::GameObject* car);
    void buildArrows(engine::GameObject* car);
    /// The hitch (join1, its hook) and the tow bar (join2), hidden until a level uses them.
    void buildHitch(engine::GameObject* car);
    std::vector<engine::GameObject*> buildTowCars(engine::GameObject* car);
    std::vector<engine::GameObject*> buildCargo(engine::GameObject* car, const VehicleModel& vm);
    // The stored level's controller, with everything it is wired to.
    void wireGamePlay1(engine::GameObject* car, const std::vector<engine::GameObject*>& cargo);
    void wireGamePlay(engine::GameObject* car, const std::vector<engine::GameObject*>& towCars);
    /// The end of the level and its on-site work, where the level has them.
    void wireLevelExtras(engine::GameObject* car);
    void wireShared(MissionController& c, engine::GameObject* vehicle);

    // Interface (gameplay.cpp).
    void buildInterface();
    void buildHud(engine::GameObject* canvas);
    void buildPanels(engine::GameObject* canvas);
    /// The lift lever (placed with the moving parts) shows only where there
    /// is on-site work, and never over a panel.
    void fitLever();
    /// With a car in tow, the orbiting camera frames the vehicle and the car.
    void fitTowView();
    engine::GameObject* widget(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                               glm::vec2 size);
    engine::GameObject* stretch(const std::string& name, engine::GameObject* parent, float dim = 0);
    engine::Text* text(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                       const std::string& t, float fontSize = 32);
    engine::GameObject* button(const std::string& name, engine::GameObject* parent, glm::vec2 pos,
                               const std::string& caption, glm::vec2 size = {220, 72},
                               const char* icon = nullptr);
    /// A click runs the operation of the live component of class C, looked up when clicked.
    template <class C>
    void bind(engine::GameObject* button, const char* op, std::vector<engine::Value> args = {});

    const Level* currentLevel() const;
    bool cargoLevel() const;
    /// A checkpoint level with a car in tow.
    bool towLevel() const;

    engine::Scene& s_;
    Values v_;
    int level_;
    std::optional<platform::vehicle::ControlScheme> control_;

    // What the vehicles' controllers are wired to.
    std::vector<engine::GameObject*> levelRoots_;
    std::vector<engine::Transform*> starts_, truckSetPos_;
    engine::GameObject* rain_ = nullptr;
    engine::AudioSource* cpSource_ = nullptr;
    struct Ui {
        engine::GameObject *completePanel = nullptr, *gameOverPanel = nullptr, *failPanel = nullptr,
                           *nextBtn = nullptr, *instructionPanel = nullptr, *loadAds = nullptr,
                           *paused = nullptr, *settings = nullptr, *ster = nullptr,
                           *tillt = nullptr, *joyStick = nullptr, *buton1 = nullptr,
                           *buton2 = nullptr, *butonHand = nullptr, *cameraButton = nullptr,
                           *hud = nullptr;
        engine::Text *timer = nullptr, *checks = nullptr, *instruction = nullptr;
        engine::Button *steerChoice = nullptr, *tiltChoice = nullptr, *buttonsChoice = nullptr;
    } ui_;
    engine::GameObject* cameraOn_ = nullptr;
    int time_ = 0;         // the stored "Time", read when the world is built
    float paintLift_ = 0;  // the height of paint on the road of the level being built  // the
                           // on-site camera of the current level
    std::vector<engine::GameObject*> vehicles_;
};

}  // namespace scenes::gameplay
