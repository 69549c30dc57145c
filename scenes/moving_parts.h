#pragma once
// Places the moving parts in the scenes: turntables, orbits, spinning wheels,
// the steering wheels, the lift lever and its lift, the wheel-contact camera
// and the orbit cameras. The scene builders call these with the objects they
// made; the values come from assets/vehicle/moving_parts.json. A file that
// cannot be read or is malformed logs one error and leaves the parts out: the
// scene still plays, only without them.
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/physics/wheel_collider.h"
#include "engine/ui/widgets.h"

class SteeringWheelRotation;

namespace scenes::moving_parts {

/// The garage: a turntable under the vehicles on show that turns each model in
/// place, and the showroom camera orbiting the vehicle (drags off the widgets).
void placeInGarage(engine::Scene& scene, engine::GameObject* showroom, engine::GameObject* camera,
                   const std::vector<engine::GameObject*>& models);

/// The gameplay scene: the lift lever on the HUD (the object named "Hud"), and
/// on each vehicle a front lift it drives, a steering wheel in the cab that
/// follows the player's steering, front wheel colliders with the wheel-contact
/// camera, and the orbit camera on one of the vehicle's cameras; around the
/// start of the levels, a tractor circling its field with spinning wheels, a
/// parked tractor with its wheels turned, a drone orbiting it and a weathervane.
void placeInGameplay(engine::Scene& scene, const std::vector<engine::GameObject*>& vehicles);

}  // namespace scenes::moving_parts

/// Moves a lift up and down at a speed set by a spring-loaded lever (a
/// slider resting at 0): positive raises, negative lowers, and values closer
/// to 0 than the dead zone hold it, so the lever's last spring-back step
/// (which need not land on 0) leaves the lift where it is.
class LiftDrive : public engine::Component {
    TRACTOR_COMPONENT(LiftDrive)
  public:
    engine::Slider* Lever = nullptr;
    float speed = 0.05f;  ///< metres per second for each unit of lever
    float deadZone = 5;   ///< lever units around 0 that hold the lift
    float lowest = 0;     ///< local height of the lift at its bottom, metres
    float highest = 1;    ///< local height at its top

    void Update() override;
    void fields(engine::FieldVisitor& v) override;
};

/// Rolls a vehicle's wheel models with its speed over the ground, and turns
/// the front ones with their wheel colliders' steering angle. Every wheel set
/// a corner holds rolls, so a set fitted later is already in step.
class WheelSpin : public engine::Component {
    TRACTOR_COMPONENT(WheelSpin)
  public:
    struct Wheel {
        engine::GameObject* model = nullptr;
        engine::WheelCollider* steer = nullptr;  ///< front wheels: the angle to show
        float radius = 0.5f;                     ///< metres
        glm::quat rest{1, 0, 0, 0};              ///< the model's local rotation at rest
        float rolled = 0;                        ///< degrees turned about its axle
    };
    std::vector<Wheel> wheels;

    void Update() override;
};

/// Turns a steering wheel model with the player's steering: full lock on the
/// drive controls is `lockDegrees` of wheel turn.
class SteeringLink : public engine::Component {
    TRACTOR_COMPONENT(SteeringLink)
  public:
    SteeringWheelRotation* Wheel = nullptr;
    float lockDegrees = 270;

    void Update() override;
    void fields(engine::FieldVisitor& v) override;
};
