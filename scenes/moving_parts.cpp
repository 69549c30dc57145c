/*
 * Reads the "garage" or "gameplay" section of one value file and adds animated parts to a scene
 * that already has its vehicles. Each section is read into a plain struct and checked before
 * anything is built, so an unusable section leaves the scene as it was. The garage gets a
 * turntable and an orbiting camera; gameplay gets a lever on the HUD, fittings on every vehicle
 * and a set of scenery. The small components at the top then run each frame, carrying lever,
 * physics and steering values over to transforms. Component and wheel order matter in several
 * places, because later steps index into lists filled earlier.
 */
#include "scenes/moving_parts.h"
#include "scenes/widget_kit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/input/drive_controls.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/meshes.h"
#include "engine/render/textures.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "engine/services/value_file.h"
#include "vehicle/change_wheels.h"
#include "vehicle/check_wheel.h"
#include "vehicle/orbit_cam.h"
#include "vehicle/rotate.h"
#include "vehicle/rotate_car.h"
#include "vehicle/rotation.h"
#include "vehicle/steering_wheel_rotation.h"
#include "vehicle/tractor_up_down.h"
#include "vehicle/wheel_rotation.h"

// ------------------------------------------------------------ helper parts

void LiftDrive::Update() {
    // Lever is a plain link set when the vehicle is fitted; without it the lift stays where it was
    // placed.
    if (!Lever) return;
    const float v = Lever->value();
    // The test is strict: with a dead zone of 5, a lever at 4.9 holds the lift still, while 5 or
    // -5 already moves it.
    if (std::abs(v) < deadZone) return;
    glm::vec3 p = transform().localPosition();
    // The lever sets a speed, not a height. At lever 20 and speed 0.05 the lift rises 1 unit a
    // second, so a frame of 0.02 s adds 0.02. The bounds are sorted first because std::clamp is
    // undefined when its low bound lies above its high one.
    p.y = std::clamp(p.y + v * speed * engine::Time::deltaTime(), std::min(lowest, highest),
                     std::max(lowest, highest));
    transform().setLocalPosition(p);
}

void LiftDrive::fields(engine::FieldVisitor& v) {
    // TRACTOR_FIELDS takes each key from the member's own name, so renaming a member also renames
    // its key. Where key and member differ, the structs below pass the key as a string instead.
    TRACTOR_FIELDS(v, Lever, speed, deadZone, lowest, highest);
}

void WheelSpin::Update() {
    // Looked up anew each frame; a vehicle without a rigidbody simply leaves its wheel models as
    // they are.
    auto* body = gameObject().getComponent<engine::Rigidbody>();
    if (!body) return;
    // Only the part of the velocity along the vehicle's heading counts: sliding sideways rolls
    // nothing, and reversing gives a negative speed that rolls the wheels backwards.
    const float speed = glm::dot(body->velocity, transform().forward());
    const float dt = engine::Time::deltaTime();
    for (Wheel& w : wheels) {
        if (!w.model) continue;
        // Distance over radius is the angle in radians. At 5 units a second, 0.02 s and radius 0.5
        // that is 0.2 rad, about 11.5 degrees. The radius must not be zero. fmod keeps the sum
        // within one turn either way, so it loses no precision on a long drive.
        w.rolled = std::fmod(w.rolled + glm::degrees(speed * dt / w.radius), 360.0f);
        // A wheel with no collider to read, such as the rear ones, keeps a steer of 0 and only
        // rolls.
        const float steer = w.steer ? w.steer->steerAngle : 0.0f;
        // About the vehicle's own axes (the wheel's parent's), whatever way
        // the model itself was turned to face out.
        w.model->transform().setLocalRotation(engine::Transform::fromEuler({0, steer, 0}) *
                                              engine::Transform::fromEuler({w.rolled, 0, 0}) *
                                              w.rest);
    }
}

void SteeringLink::Update() {
    // Overwritten every frame, so an amount set by hand on a linked wheel does not last. A steer
    // of 0.5 with lockDegrees 270 gives 135.
    if (Wheel) Wheel->steeringWheelRotationAmount = engine::DriveControls::steer() * lockDegrees;
}

void SteeringLink::fields(engine::FieldVisitor& v) {
    TRACTOR_FIELDS(v, Wheel, lockDegrees);
}

namespace scenes::moving_parts {
namespace {

using engine::FieldVisitor;
using engine::GameObject;
using engine::group;
using engine::ValueNode;

// Both sections live in this one file, and it is opened again for each call of section().
constexpr const char* kValuesFile = "vehicle/moving_parts.json";

/// The values of one section of the file (garage, gameplay), or nullopt with
/// one error line naming file and key when they cannot be used.
template <class T>
std::optional<T> section(const char* name) {
    try {
        const engine::ValueFile file(kValuesFile);
        const ValueNode n = file.root().at(name);
        // check() runs once all fields are in, so it can compare values with each other. It gets
        // the node as well, so that a fault can point at the key concerned.
        T values = n.read<T>();
        values.check(n);
        return values;
    } catch (const engine::ValueFault& e) {
        // Only ValueFault becomes nullopt here; any other exception passes on to the caller.
        engine::Log::error(std::string(e.what()) + "; no moving parts");
        return std::nullopt;
    }
}

GameObject* object(engine::Scene& s, const std::string& name, GameObject* parent, glm::vec3 pos,
                   glm::vec3 euler = {0, 0, 0}) {
    auto* o = s.create(name, parent);
    // Position and angles are in the parent's frame, so a part placed under a vehicle or the
    // showroom moves along with it.
    o->transform().setLocalPosition(pos);
    o->transform().setLocalEulerAngles(euler);
    return o;
}

using kit::childNamed;
using kit::meshObject;

GameObject* objectNamed(engine::Scene& s, const std::string& name) {
    // The first match wins when names repeat. Objects marked destroyed can still be in the list
    // and are passed over.
    for (auto& o : s.objects())
        if (o->name == name && !o->destroyed()) return o.get();
    return nullptr;
}

/// The product of the local scales up to the root: how big a unit mesh shows.
glm::vec3 worldScale(const engine::Transform& t) {
    // Multiplies component by component and ignores rotation. A wheel of scale 0.9 under a parent
    // of scale 2 gives 1.8, from which fitVehicle takes a radius of 0.9.
    glm::vec3 s = t.localScale();
    for (const engine::Transform* p = t.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

struct Orbit {
    glm::vec3 target{0};
    float distance = 10, xSpeed = 250, ySpeed = 120, yMinLimit = -20, yMaxLimit = 80;

    void fields(FieldVisitor& v) {
        // Optional because only the garage uses it; a vehicle's camera orbits the vehicle object
        // itself.
        v.optional("target", target);
        TRACTOR_FIELDS(v, distance, xSpeed, ySpeed, yMinLimit, yMaxLimit);
    }
    void check(const ValueNode& n) const {
        if (distance <= 0) n.at("distance").fault("must be positive");
        if (yMinLimit > yMaxLimit) n.at("yMinLimit").fault("is above yMaxLimit");
    }
    // Copies everything except `target`, which is a point and not an object: placeInGarage turns
    // it into an object and passes that as `around`.
    void applyTo(OrbitCam& cam, GameObject* around) const {
        cam.distance = distance;
        cam.xSpeed = xSpeed;
        cam.ySpeed = ySpeed;
        cam.yMinLimit = yMinLimit;
        cam.yMaxLimit = yMaxLimit;
        cam.target = around;
    }
};

// ----------------------------------------------------------------- gameplay

struct Lever {
    std::string name, caption;
    glm::vec2 at{0}, size{320, 70};
    glm::vec2 anchor{0.5f};  // the point of the HUD `at` is measured from
    float min = -20, max = 20;
    void fields(FieldVisitor& v) {
        TRACTOR_FIELDS(v, name, caption);
        v.optional("anchor", anchor);
        TRACTOR_FIELDS(v, at, size, min, max);
    }
};

struct Lift {
    glm::vec3 at{0};
    float scale = 1, highest = 1, speed = 0.05f, deadZone = 5;
    void fields(FieldVisitor& v) { TRACTOR_FIELDS(v, at, scale, highest, speed, deadZone); }
};

struct CabWheel {
    glm::vec3 at{0};
    float tilt = 40, scale = 0.4f, lockDegrees = 270;
    void fields(FieldVisitor& v) { TRACTOR_FIELDS(v, at, tilt, scale, lockDegrees); }
};

struct WheelCam {
    float pos = 1.5f, depth = 4;
    glm::vec3 at{0}, rotation{0};
    void fields(FieldVisitor& v) { TRACTOR_FIELDS(v, pos, depth, at, rotation); }
};

struct TractorLook {
    // The order is fixed: sceneryTractor returns its wheels in it, and its callers treat indices 0
    // and 1 as the front pair.
    std::vector<glm::vec3> corners;  // front-left, front-right, rear-left, rear-right
    float frontScale = 1, rearScale = 1.5f;
    void fields(FieldVisitor& v) { TRACTOR_FIELDS(v, corners, frontScale, rearScale); }
};

struct Scenery {
    TractorLook look;
    glm::vec3 fieldCentre{0};
    // These values depend on each other. The default spins 720 and 480 fit wheel scales 1 and 1.5,
    // since 720 x 1 = 480 x 1.5 gives both pairs the same rim speed. Changing a wheel scale or the
    // field's radius calls for new spins.
    float fieldRadius = 12, frontSpin = 720, rearSpin = 480, fieldSteer = 30, fieldWheelTurn = 15;
    std::string fieldPaint, parkedPaint;
    glm::vec3 parkedAt{0};
    float parkedSteer = 40, parkedDampening = 0.5f;
    float droneRadius = 9, droneHeight = 5;
    glm::vec3 vaneAt{0};
    float vaneHeight = 6;
    void fields(FieldVisitor& v) {
        v("tractor", look);
        v.visit("fieldTractor", group([this](FieldVisitor& f) {
                    f("centre", fieldCentre);
                    f("radius", fieldRadius);
                    f("paint", fieldPaint);
                    TRACTOR_FIELDS(f, frontSpin, rearSpin);
                    f("steering", fieldSteer);
                    f("wheelTurn", fieldWheelTurn);
                }));
        v.visit("parkedTractor", group([this](FieldVisitor& p) {
                    p("at", parkedAt);
                    p("paint", parkedPaint);
                    p("steering", parkedSteer);
                    p("dampening", parkedDampening);
                }));
        v.visit("drone", group([this](FieldVisitor& d) {
                    d("radius", droneRadius);
                    d("height", droneHeight);
                }));
        v.visit("weathervane", group([this](FieldVisitor& w) {
                    w("at", vaneAt);
                    w("height", vaneHeight);
                }));
    }
};

struct GameplayValues {
    Lever lever;
    Lift lift;
    CabWheel cab;
    WheelCam wheelCam;
    std::string orbitCamera;
    Orbit orbit;
    Scenery scenery;

    void fields(FieldVisitor& v) {
        TRACTOR_FIELDS(v, lever, lift);
        v("cabSteeringWheel", cab);
        v("wheelCamera", wheelCam);
        // The orbit's keys sit beside "camera" in the same group, not one level deeper, which is
        // why check() hands orbit.check the "orbitCamera" node.
        v.visit("orbitCamera", group([this](FieldVisitor& o) {
                    o("camera", orbitCamera);
                    orbit.fields(o);
                }));
        TRACTOR_FIELDS(v, scenery);
    }
    void check(const ValueNode& n) const {
        // Written as a negated condition so that NaN fails too. A range of 0 to 20 is refused, as
        // the lift could then never be lowered again.
        if (!(lever.min < 0 && lever.max > 0))
            n.at("lever").fault("has a range that must hold its rest value 0 inside");
        // The resting height doubles as the lift's lowest point in fitVehicle, so the top must not
        // lie below it. Equal heights pass and give a lift that does not move.
        if (lift.highest < lift.at.y) n.at("lift").at("highest").fault("is below where it rests");
        orbit.check(n.at("orbitCamera"));
        // sceneryTractor reads indices 0 to 3 without a check of its own and relies on this one.
        if (scenery.look.corners.size() != 4)
            n.at("scenery").at("tractor").at("corners").fault("needs four wheel corners");
    }
};

struct GarageValues {
    glm::vec3 tablePos{0}, tableScale{1};
    Orbit orbit;
    void fields(FieldVisitor& v) {
        v.visit("turntable", group([this](FieldVisitor& t) {
                    t("position", tablePos);
                    t("scale", tableScale);
                }));
        TRACTOR_FIELDS(v, orbit);
    }
    void check(const ValueNode& n) const { orbit.check(n.at("orbit")); }
};

/// A steering wheel model in a cab, posed by SteeringWheelRotation; with
/// `followSteering`, its amount comes from the player's steering.
SteeringWheelRotation* cabWheel(engine::Scene& s, const std::string& name, GameObject* body,
                                const CabWheel& c, bool followSteering = false) {
    auto* w = meshObject(s, name, body, engine::meshes::SteeringWheel, c.at, glm::vec3(c.scale),
                         kit::material("SteeringWheel", {0.15f, 0.15f, 0.15f}));
    // The tilt goes on before the pose component is added.
    w->transform().setLocalEulerAngles({c.tilt, 0, 0});
    // The link comes first on the object, so the pose uses this frame's steering.
    SteeringLink* link = followSteering ? w->addComponent<SteeringLink>() : nullptr;
    auto* pose = w->addComponent<SteeringWheelRotation>();
    if (link) {
        // The link is created before the pose exists, so it gets its pointer only now.
        link->Wheel = pose;
        link->lockDegrees = c.lockDegrees;
    }
    // Without followSteering the amount is left to the caller; the scenery tractors set a fixed
    // one through this pointer.
    return pose;
}

engine::Slider* buildLever(engine::Scene& s, GameObject* hud, const Lever& l) {
    auto* o = s.create(l.name, hud);
    auto* rt = o->addComponent<engine::RectTransform>();
    // Equal anchors pin the lever to a single point of the HUD, so its size stays as given and
    // does not stretch with the parent.
    rt->anchorMin = rt->anchorMax = l.anchor;
    rt->anchoredPosition = l.at;
    rt->size = l.size;
    o->addComponent<engine::Image>()->color = {0.95f, 0.7f, 0.1f};
    auto* slider = o->addComponent<engine::Slider>();
    slider->setRange(l.min, l.max);
    auto* lift = o->addComponent<TractorUpDown>();
    lift->SliderGame = slider;
    // The lever's press and release, as a finger gives them.
    auto* pointer = o->addComponent<engine::PointerEvents>();
    // The handlers hold `lift` as a bare pointer, which works because it sits on the same object
    // as the PointerEvents that keeps them.
    pointer->onDown.push_back([lift] { lift->Down(); });
    pointer->onUp.push_back([lift] { lift->DecIncSlider(); });

    auto* label = s.create(l.name + "Caption", hud);
    auto* lrt = label->addComponent<engine::RectTransform>();
    lrt->anchorMin = lrt->anchorMax = l.anchor;
    // Half the lever's height plus 20: a lever 70 high puts its caption 55 above `at`. It shares
    // the lever's anchor, so the two stay together on any HUD size.
    lrt->anchoredPosition = l.at + glm::vec2(0, l.size.y * 0.5f + 20);
    lrt->size = {96, 36};
    // On a dark plate of its own: grass and sky behind it are light.
    label->addComponent<engine::Image>();
    auto* text = label->addComponent<engine::Text>();
    text->text = l.caption;
    text->fontSize = 24;
    return slider;
}

void fitVehicle(engine::Scene& s, GameObject* car, engine::Slider* lever, const GameplayValues& v) {
    // Everything fitted below except the wheel camera and the two wheel components hangs under
    // Body.
    GameObject* body = childNamed(car, "Body");
    auto* fit = car->getComponent<ChangeWheels>();
    // placeInGameplay catches this and logs it; the vehicles after this one and the scenery are
    // then not built.
    if (!body) throw std::runtime_error("vehicle " + car->name + " has no Body");

    // All vehicles share the one lever, so each lift reads the same slider. Without a HUD there is
    // no lever and the lift is left out altogether.
    if (lever) {
        auto* lift = meshObject(s, "FrontLift", body, engine::meshes::Lift, v.lift.at,
                                glm::vec3(v.lift.scale));
        auto* r = lift->getComponent<engine::Renderer>();
        r->materials = {kit::material("LiftFrame", {0.95f, 0.7f, 0.1f}, "metal"),
                        kit::material("LiftFork", {0.35f, 0.35f, 0.35f}, "metal"),
                        kit::material("LiftPlatform", {0.55f, 0.4f, 0.25f}, "wood")};
        auto* drive = lift->addComponent<LiftDrive>();
        drive->Lever = lever;
        drive->speed = v.lift.speed;
        drive->deadZone = v.lift.deadZone;
        // Both limits are heights in Body's frame, like the lift's own position, so the lift
        // starts at its lowest point.
        drive->lowest = v.lift.at.y;
        drive->highest = v.lift.highest;
    }

    // Only the cab's wheel turns with the steering: the front wheel models
    // turn with the physics, whatever way the vehicle heads.
    cabWheel(s, "CabSteeringWheel", body, v.cab, true);

    // Colliders are shaped after the first model of each corner, so both front lists need an
    // entry, and that first entry must not be null.
    if (fit && !fit->Fl_Wheels.empty() && !fit->Fr_Wheels.empty()) {
        auto collider = [&](const char* name, GameObject* model) {
            // The model's local position is reused under Body, so collider and model coincide when
            // the model's parent is Body as well.
            auto* o = object(s, name, body, model->transform().localPosition());
            auto* c = o->addComponent<engine::WheelCollider>();
            // Half the shown height of a wheel model one unit across: a world scale of 0.9 gives a
            // radius of 0.45.
            c->radius = 0.5f * worldScale(model->transform()).y;
            return c;
        };
        auto* check = car->addComponent<CheckWheel>();
        check->WheelLF = collider("WheelColliderFL", fit->Fl_Wheels[0]);
        check->WheelRf = collider("WheelColliderFR", fit->Fr_Wheels[0]);
        // The rear pair: the physics rides the vehicle on all four.
        if (!fit->Rl_Wheels.empty() && !fit->Rr_Wheels.empty()) {
            // Nothing keeps these two pointers: the rear wheels do not steer, so neither
            // CheckWheel nor WheelSpin needs them.
            collider("WheelColliderRL", fit->Rl_Wheels[0]);
            collider("WheelColliderRR", fit->Rr_Wheels[0]);
        }
        auto* spin = car->addComponent<WheelSpin>();
        // Pairs each corner's models with the collider whose steering they follow. The rear pair
        // has none and so never turns sideways.
        const std::pair<const std::vector<GameObject*>*, engine::WheelCollider*> corners[] = {
            {&fit->Fl_Wheels, check->WheelLF},
            {&fit->Fr_Wheels, check->WheelRf},
            {&fit->Rl_Wheels, nullptr},
            {&fit->Rr_Wheels, nullptr}};
        // Every model of every wheel set is entered, not just the one on show, so a set switched
        // on later is driven too. Each rolls by its own radius. The current rotation is stored as
        // its rest pose, so models must already face outwards when the vehicle is fitted.
        for (const auto& [models, steer] : corners)
            for (GameObject* m : *models)
                if (m)
                    spin->wheels.push_back({m, steer, 0.5f * worldScale(m->transform()).y,
                                            m->transform().localRotation()});
        check->pos = v.wheelCam.pos;
        auto* cam = object(s, "WheelCamera", car, v.wheelCam.at, v.wheelCam.rotation);
        cam->addComponent<engine::Camera>()->depth = v.wheelCam.depth;
        // Starts switched off; CheckWheel is handed the object below.
        cam->setActive(false);
        check->Camera = cam;
    }

    // A vehicle with no child of that name just gets no orbit camera, without an error.
    if (GameObject* cam = childNamed(car, v.orbitCamera))
        v.orbit.applyTo(*cam->addComponent<OrbitCam>(), car);
}

/// A tractor of the scenery: body and four wheels; returns the wheels
/// (front-left, front-right, rear-left, rear-right).
std::vector<GameObject*> sceneryTractor(engine::Scene& s, GameObject* root,
                                        const std::string& prefix, const std::string& paintName,
                                        const TractorLook& look) {
    meshObject(s, "Body", root, engine::meshes::Tractor, {0, 0, 0}, glm::vec3(1),
               kit::material(root->name + "Paint", {1, 1, 1}, paintName));
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    std::vector<GameObject*> wheels;
    for (int k = 0; k < 4; ++k) {
        // Indices 0 and 1 are the front pair, matching the order of `names` and of the corners.
        const float size = k < 2 ? look.frontScale : look.rearScale;
        wheels.push_back(meshObject(s, prefix + names[k], root, engine::meshes::Wheel,
                                    look.corners[static_cast<std::size_t>(k)], glm::vec3(size),
                                    kit::material("SceneryWheel", {0.8f, 0.8f, 0.8f})));
    }
    return wheels;
}

void buildScenery(engine::Scene& s, const GameplayValues& v) {
    const Scenery& sc = v.scenery;
    auto* root = s.create("MovingScenery");

    // A tractor working a round field: it orbits the field's centre half a
    // degree a frame, facing along its path, its wheels turning at the speed
    // that path gives them.
    auto* centre = object(s, "FieldCentre", root, sc.fieldCentre);
    // Starts due east of the centre, where a yaw of 180 points along the circle. Another starting
    // point would need another yaw to stay on the tangent.
    auto* field = object(s, "FieldTractor", root, sc.fieldCentre + glm::vec3(sc.fieldRadius, 0, 0),
                         {0, 180, 0});
    std::vector<GameObject*> wheels = sceneryTractor(s, field, "Field", sc.fieldPaint, sc.look);
    for (int k = 0; k < 4; ++k) {
        // The front wheels get a fixed turn into the curve; the rear ones stay straight.
        if (k < 2)
            wheels[static_cast<std::size_t>(k)]->transform().setLocalEulerAngles(
                {0, sc.fieldWheelTurn, 0});
        wheels[static_cast<std::size_t>(k)]->addComponent<WheelRotation>()->rotspeed =
            k < 2 ? sc.frontSpin : sc.rearSpin;
    }
    // childNamed finds the "Body" that sceneryTractor has just made, so this must come after that
    // call.
    cabWheel(s, "FieldSteeringWheel", childNamed(field, "Body"), v.cab)
        ->steeringWheelRotationAmount = sc.fieldSteer;
    field->addComponent<Rotate>()->target = centre;

    // A tractor parked facing north with its wheels turned: the steering
    // wheel and both front wheels posed from one steering amount.
    auto* parked = object(s, "ParkedTractor", root, sc.parkedAt);
    wheels = sceneryTractor(s, parked, "Parked", sc.parkedPaint, sc.look);
    auto* pose = cabWheel(s, "ParkedSteeringWheel", childNamed(parked, "Body"), v.cab);
    pose->steeringWheelRotationAmount = sc.parkedSteer;
    pose->wheelRotationDampening = sc.parkedDampening;
    // Relies on the returned order: 0 is front-left, 1 is front-right. The pose keeps pointers to
    // these transforms, so the wheels must live as long as it does.
    pose->frontLeftWheel = &wheels[0]->transform();
    pose->frontRightWheel = &wheels[1]->transform();
    // The box stands on the ground: its centre at 1.3 less half of 2.6 puts the underside at 0.
    // The field tractor gets no collider here.
    auto* block = parked->addComponent<engine::Collider>();
    block->size = {2.2f, 2.6f, 4.6f};
    block->center = {0, 1.3f, 0};

    // A camera drone circling the parked tractor, always looking at it.
    auto* drone = meshObject(s, "Drone", root, engine::meshes::Sphere,
                             sc.parkedAt + glm::vec3(sc.droneRadius, sc.droneHeight, 0),
                             {0.7f, 0.25f, 0.7f}, kit::material("Drone", {0.2f, 0.2f, 0.22f}));
    // Two bars crossed at right angles make four arms. They inherit the drone's scale, so 1.9
    // becomes 1.33 long; as that scale is the same on x and z, turning them about y does not skew
    // them.
    for (float a : {45.0f, 135.0f}) {
        auto* arm = meshObject(s, "Arm", drone, engine::meshes::Box, {0, 0, 0}, {1.9f, 0.3f, 0.12f},
                               kit::material("DroneArm", {0.1f, 0.1f, 0.1f}));
        arm->transform().setLocalEulerAngles({0, a, 0});
    }
    drone->addComponent<Rotation>()->Ambulance = parked;

    // A weathervane turning on its pole.
    meshObject(s, "WeathervanePole", root, engine::meshes::Cylinder,
               sc.vaneAt + glm::vec3(0, sc.vaneHeight * 0.5f, 0), {0.15f, sc.vaneHeight, 0.15f},
               kit::material("Pole", {0.5f, 0.5f, 0.5f}));
    // Set at the pole's top: with a height of 6 the pole is centred at 3 and the vane sits at 6.
    auto* vane = meshObject(s, "Weathervane", root, engine::meshes::Arrow,
                            sc.vaneAt + glm::vec3(0, sc.vaneHeight, 0), glm::vec3(1.4f),
                            kit::material("Vane", {0.8f, 0.2f, 0.1f}));
    vane->addComponent<RotateCar>();
}

}  // namespace

// ------------------------------------------------------------------ garage

void placeInGarage(engine::Scene& scene, GameObject* showroom, GameObject* camera,
                   const std::vector<GameObject*>& models) {
    // Everything is read before the scene changes, so a bad file adds nothing.
    const auto v = section<GarageValues>("garage");
    if (!v || !showroom) return;
    auto* podium = meshObject(scene, "Turntable", showroom, engine::meshes::Podium, v->tablePos,
                              v->tableScale);
    // Turntable and models carry the same component, so that they turn alike. Hidden models get it
    // too, as they may be shown later.
    podium->addComponent<RotateCar>();
    for (GameObject* m : models)
        if (m) m->addComponent<RotateCar>();

    // Without a camera the turntable and the turning models remain.
    if (!camera) return;
    // The point is relative to the showroom: with the menu's showroom at (0, 0, 7), a target of
    // (0, 1, 0) lies at (0, 1, 7). It is a child of the showroom and not of the turntable, so the
    // camera's aim does not spin.
    auto* target = object(scene, "OrbitTarget", showroom, v->orbit.target);
    v->orbit.applyTo(*camera->addComponent<OrbitCam>(), target);
}

// ---------------------------------------------------------------- gameplay

void placeInGameplay(engine::Scene& scene, const std::vector<GameObject*>& vehicles) {
    const auto v = section<GameplayValues>("gameplay");
    if (!v) return;
    try {
        // Found by name, so the HUD must exist before this runs. Without it there are no lever and
        // no lifts, but the rest is still built.
        GameObject* hud = objectNamed(scene, "Hud");
        engine::Slider* lever = hud ? buildLever(scene, hud, v->lever) : nullptr;
        for (GameObject* car : vehicles)
            if (car) fitVehicle(scene, car, lever, *v);
        buildScenery(scene, *v);
    } catch (const std::exception& e) {
        // A failure part way is logged and goes no further; parts already added stay in the scene.
        engine::Log::error("Moving parts: " + std::string(e.what()));
    }
}

}  // namespace scenes::moving_parts
