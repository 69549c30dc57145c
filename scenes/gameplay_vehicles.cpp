// The gameplay scene's vehicles: every vehicle the garage can choose (index 0
// to 3), shown by CarActive from the stored "Vehicle". Each carries its fit-out
// (ChangeWheels), the vehicle package's controller, a rigid body and collider,
// and the controller of the stored level with everything it is wired to: its
// cameras, arrow, tow hitch, the seven cars to tow and the cargo pieces.
#include <memory>

#include "core/tags.h"
#include "engine/assert.h"
#include "engine/audio/engine_sound.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/meshes.h"
#include "engine/render/textures.h"
#include "missions/cargo_watch.h"
#include "missions/game_play.h"
#include "missions/game_play1.h"
#include "missions/level_complete.h"
#include "missions/parking_hitch.h"
#include "missions/third_script.h"
#include "platform/vehicle/vehicle_package.h"
#include "scenes/gameplay_build.h"
#include "scenes/widget_kit.h"
#include "vehicle/car_active.h"
#include "vehicle/change_wheels.h"

namespace scenes::gameplay {
namespace {

using engine::GameObject;

using kit::childNamed;
using kit::meshObject;

/// The arrow over the vehicle reads as large from a chase camera that
/// stands farther back (with a car in tow) as from the usual one: it grows
/// while that camera is the one on, and is its own size from the others.
class ArrowForChase : public engine::Component {
    TRACTOR_COMPONENT(ArrowForChase)
  public:
    GameObject* Chase = nullptr;
    glm::vec3 rest{1};
    float grow = 1;

    void Update() override {
        const glm::vec3 scale = Chase && Chase->activeSelf() ? rest * grow : rest;
        if (transform().localScale() != scale) transform().setLocalScale(scale);
    }
    void fields(engine::FieldVisitor& v) override { TRACTOR_FIELDS(v, Chase, rest, grow); }
};

/// A child this builder made itself, so it is there.
GameObject* builtChild(GameObject* parent, const std::string& name) {
    GameObject* child = childNamed(parent, name);
    TRACTOR_ASSERT(child, "the builder made this child");
    return child;
}

}  // namespace

const Level* Builder::currentLevel() const {
    if (level_ < 0 || level_ >= static_cast<int>(v_.levels.size())) return nullptr;
    const auto& level = v_.levels[static_cast<std::size_t>(level_)];
    return level ? &*level : nullptr;
}

bool Builder::cargoLevel() const {
    const Level* l = currentLevel();
    return l && l->controller == "GamePlay1";
}

bool Builder::towLevel() const {
    // The checkpoint controller hitches a car in every odd level.
    return currentLevel() && !cargoLevel() && level_ % 2 == 1;
}

void Builder::buildVehicles() {
    auto* holder = s_.create("Vehicles");
    auto* carActive = holder->addComponent<CarActive>();
    for (int k = 0; k < kVehicleCount; ++k) vehicles_.push_back(buildVehicle(k));
    carActive->Car = vehicles_;
}

GameObject* Builder::buildVehicle(int index) {
    const VehicleModel& vm = v_.vehicles[static_cast<std::size_t>(index)];
    auto* car = s_.create(vm.name);
    car->tag = tags::Player;
    car->setActive(false);  // CarActive shows the stored vehicle
    GameObject* body = buildChassis(car, vm);
    fitOut(car, body, vm);
    buildCameras(car);
    buildArrows(car);
    buildHitch(car);
    const std::vector<GameObject*> towCars = buildTowCars(car);
    const std::vector<GameObject*> cargo = buildCargo(car, vm);
    if (cargoLevel())
        wireGamePlay1(car, cargo);
    else
        wireGamePlay(car, towCars);
    wireLevelExtras(car);
    return car;
}

GameObject* Builder::buildChassis(GameObject* car, const VehicleModel& vm) {
    auto* body = meshObject(s_, "Body", car, vm.mesh, {0, 0, 0}, glm::vec3(vm.scale),
                            kit::material(vm.name + "_Body", {1, 1, 1}, vm.paint));
    car->addComponent<engine::Rigidbody>()->mass = v_.mass;
    auto* collider = car->addComponent<engine::Collider>();
    collider->size = v_.colliderSize * vm.scale;
    collider->center = v_.colliderCenter * vm.scale;
    car->addComponent<platform::vehicle::VehicleController>();
    car->addComponent<engine::EngineSound>();  // the engine hum follows this vehicle's speed
    return body;
}

void Builder::fitOut(GameObject* car, GameObject* body, const VehicleModel& vm) {
    auto* fit = car->addComponent<ChangeWheels>();
    fit->Vehicle = vm.name;
    fit->SuspensionMin = v_.suspension.min;
    fit->SuspensionMax = v_.suspension.max;
    // Every wheel set hangs on the body; the first shows until the stored one is fitted.
    std::vector<GameObject*>* lists[4] = {&fit->Fl_Wheels, &fit->Fr_Wheels, &fit->Rl_Wheels,
                                          &fit->Rr_Wheels};
    const char* corner[4] = {"FL", "FR", "RL", "RR"};
    for (std::size_t set = 0; set < v_.wheelSets.size(); ++set) {
        auto rim = kit::material("WheelSet" + std::to_string(set), v_.wheelSets[set].color);
        for (std::size_t c = 0; c < 4; ++c) {
            const float size = c < 2 ? v_.frontWheelScale : v_.rearWheelScale;
            auto* w =
                meshObject(s_, std::string(corner[c]) + "_Wheel" + std::to_string(set), body,
                           engine::meshes::wheelSet(set), v_.corners[c], glm::vec3(size), rim);
            w->setActive(set == 0);
            lists[c]->push_back(w);
        }
    }
    auto flagMat =
        kit::material(vm.name + "_Flag", {1, 1, 1}, std::string(engine::textures::FlagStrip));
    flagMat->mainTextureScale = {engine::textures::FlagWidth, 1};
    fit->Flag = meshObject(s_, "Flag", body, engine::meshes::Flag, v_.flag.at.position,
                           v_.flag.scale, flagMat);
    fit->Flag_Material = flagMat;
    fit->Flag->setActive(false);
}

void Builder::buildCameras(GameObject* car) {
    // In the order the scene lists them; the first three make the camera
    // button's cycle.
    for (const CameraSpec& view : v_.cameras) {
        auto* cam = marker(view.name, car, towLevel() && view.towing ? *view.towing : view.at);
        cam->addComponent<engine::Camera>()->depth = view.depth;
        cam->setActive(view.active);
    }
}

void Builder::buildArrows(GameObject* car) {
    auto* arrow = meshObject(s_, "Arrow", car, engine::meshes::Arrow, v_.arrow.at.position,
                             v_.arrow.scale, kit::material("Arrow", v_.arrow.color));
    if (towLevel()) {
        auto* grows = arrow->addComponent<ArrowForChase>();
        grows->Chase = childNamed(car, "DriveCamera");
        grows->rest = v_.arrow.scale;
        grows->grow = v_.towingArrowScale;
    }
    meshObject(s_, "GuideArrow", car, engine::meshes::Arrow, v_.guideArrow.at.position,
               v_.guideArrow.scale, kit::material("GuideArrow", v_.guideArrow.color));
}

void Builder::buildHitch(GameObject* car) {
    auto* join1 = meshObject(s_, "join1", car, engine::meshes::Box, v_.join1.at.position,
                             v_.join1.scale, kit::material("Hitch", {0.3f, 0.3f, 0.3f}, "metal"));
    join1->addComponent<engine::Animator>()->setEnabled(false);
    join1->setActive(false);
    auto* hook = meshObject(s_, "Hook", join1, engine::meshes::Cylinder, v_.hook.at.position,
                            v_.hook.scale, kit::material("Hook", {0.8f, 0.2f, 0.1f}, "metal"));
    hook->addComponent<engine::Animator>()->setEnabled(false);
    hook->addComponent<ParkingHitch>()->HitchSeconds = v_.hitchSeconds;
    auto* join2 = meshObject(s_, "join2", car, engine::meshes::Cylinder, v_.join2.at.position,
                             v_.join2.scale, kit::material("TowBar", {0.2f, 0.2f, 0.2f}, "metal"));
    join2->transform().setLocalEulerAngles({90, 0, 0});
    join2->setActive(false);
}

std::vector<GameObject*> Builder::buildTowCars(GameObject* car) {
    auto* towBy = car->getComponent<engine::Rigidbody>();
    TRACTOR_ASSERT(towBy, "the chassis is built before the cars it tows");
    std::vector<GameObject*> towCars;
    for (int k = 0; k < kTowCars; ++k) {
        auto* tow = meshObject(s_, "TowCar" + std::to_string(k), car, engine::meshes::TowCar,
                               v_.towAt, glm::vec3(1),
                               kit::material("TowCar" + std::to_string(k), {1, 1, 1},
                                             v_.towPaints[static_cast<std::size_t>(k)]));
        // It rolls on its rear wheels behind the vehicle, its front bumper on
        // the ball hitch at the end of the tow bar, and turns from the vehicle
        // only so far, so that a reverse cannot fold it into the tractor.
        tow->addComponent<engine::Rigidbody>()->mass = v_.towMass;
        auto* towBox = tow->addComponent<engine::Collider>();
        towBox->size = v_.towSize;
        towBox->center = v_.towCenter;
        for (std::size_t w = 0; w < v_.towWheels.size(); ++w) {
            auto* wheel = s_.create("TowWheel" + std::to_string(w), tow);
            wheel->transform().setLocalPosition(v_.towWheels[w]);
            wheel->addComponent<engine::WheelCollider>()->radius = v_.towWheelRadius;
        }
        auto* hitch = tow->addComponent<engine::Joint>();
        hitch->connectedBody = towBy;
        hitch->anchor = v_.towHitch;
        hitch->swingLimit = v_.towSwingLimit;
        hitch->twistLimit = v_.towTwistLimit;
        tow->setActive(false);
        towCars.push_back(tow);
    }
    return towCars;
}

std::vector<GameObject*> Builder::buildCargo(GameObject* car, const VehicleModel& vm) {
    std::vector<GameObject*> cargo;
    for (const Thing& piece : v_.cargo) {
        Thing t = piece;
        t.active = false;
        t.at.position *= vm.scale;  // on the bed, which grows with the vehicle
        auto* o = thing(t, car);
        // Its own body: a piece that falls off is no longer part of the vehicle.
        auto* pieceBody = o->addComponent<engine::Rigidbody>();
        pieceBody->mass = v_.cargoMass;
        pieceBody->friction = v_.cargoGrip;
        o->addComponent<CargoWatch>();
        cargo.push_back(o);
    }
    return cargo;
}

void Builder::wireGamePlay1(GameObject* car, const std::vector<GameObject*>& cargo) {
    auto* c = car->addComponent<GamePlay1>();
    wireShared(*c, car);
    c->LevelFailPanel = ui_.failPanel;
    c->LoadADs = ui_.loadAds;
    c->Rain = rain_;
    c->Cargo = cargo;
    c->ReasonText = builtChild(ui_.failPanel, "Reason")->getComponent<engine::Text>();
}

void Builder::wireGamePlay(GameObject* car, const std::vector<GameObject*>& towCars) {
    auto* c = car->addComponent<GamePlay>();
    wireShared(*c, car);
    c->GameOverPanel = ui_.gameOverPanel;
    c->ReasonText = builtChild(ui_.gameOverPanel, "Reason")->getComponent<engine::Text>();
    c->InstructionPanel = ui_.instructionPanel;
    c->InsText = ui_.instruction;
    c->JoinCars = towCars;
    c->ster = ui_.ster;
    c->tillt = ui_.tillt;
    // The cameras come from the scene's values: one it leaves out stays unset.
    c->DriveCamera = childNamed(car, "DriveCamera");
    c->Camera1 = childNamed(car, "Camera1");
    c->Camera2 = childNamed(car, "Camera2");
    c->CameraView = childNamed(car, "CameraView");
    c->TruckSetPos = truckSetPos_;
    c->join1 = builtChild(car, "join1");
    c->join2 = builtChild(car, "join2");
}

void Builder::wireLevelExtras(GameObject* car) {
    const Level* level = currentLevel();
    if (level && level->finish) {
        auto* finish = car->addComponent<LevelComplete>();
        finish->CompletePanel = ui_.completePanel;
        finish->NextBtn = ui_.nextBtn;
    }
    GameObject* guide = builtChild(car, "GuideArrow");
    guide->setActive(level && level->onSite);
    if (level && level->onSite) {
        auto* site = car->addComponent<ThirdScript>();
        site->Buton1 = ui_.buton1;
        site->Buton2 = ui_.buton2;
        site->arrow = guide;
        site->CameraOn = cameraOn_;
        site->JoyStick = ui_.joyStick;
        site->ButonHand = ui_.butonHand;
    }
}

void Builder::wireShared(MissionController& c, GameObject* vehicle) {
    c.LevelCompletePanel = ui_.completePanel;
    c.NextBtn = ui_.nextBtn;
    c.TimerText = ui_.timer;
    c.CheckText = ui_.checks;
    c.Level = levelRoots_;
    c.SetLevelTime.clear();
    for (const auto& l : v_.levels) c.SetLevelTime.push_back(l ? l->time : 0);
    c.PlayerStartingPoint = starts_;
    c.Arrow = builtChild(vehicle, "Arrow");
    c.CpSound = std::make_shared<engine::AudioClip>(v_.checkpointSound);
    c.Source = cpSource_;
    c.TimeUpReason = v_.text("timeUp");
    c.CargoLostReason = v_.text("cargoLost");
    c.WaterReason = v_.text("water");
    c.FailedVolumeReason = v_.text("offRoad");
}

}  // namespace scenes::gameplay
