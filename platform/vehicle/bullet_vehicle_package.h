#pragma once
// The vehicle-physics package on Bullet's raycast vehicle. It answers the
// game as the local package does (same journal lines, same records on the
// VehicleController) and, every physics step, drives each shown vehicle that
// has a controller:
//
// - the active player vehicle by the controls of the chosen scheme (the
//   on-screen steering wheel, tilt or the touch buttons; the keyboard, a
//   gamepad and the autopilot always), other vehicles held still;
// - its top speed, pull and braking from its garage stats, its front and rear
//   springs from the suspension distances set through the package;
// - the steering angle on its front wheel colliders, which the physics turns
//   the wheels by.
#include <string>
#include <vector>

#include "engine/input/drive_controls.h"
#include "engine/physics/bullet/bullet_world.h"
#include "platform/vehicle/vehicle_package.h"

namespace platform::vehicle {

/// How a vehicle drives, from assets/vehicle/driving.json and its garage stats.
struct Tuning {
    float topSpeed = 12;        ///< m/s forward
    float pull = 2.5f;          ///< m/s² at full throttle
    float braking = 4;          ///< m/s² with the brake fully down
    float reverseSpeed = 4;     ///< m/s backwards
    float reverseShare = 0.6f;  ///< of the pull, backwards
    float coastBraking = 0.3f, holdBelow = 0.4f, holdBraking = 4;
    float lock = 32, lockAtTopSpeed = 12, steerRate = 140;  ///< degrees, degrees per second
    float narrowUntil = 1;  ///< share of the top speed by which the lock has narrowed fully
    /// How fast on/off steering (keys, touch buttons) leans in and comes back
    /// to centre, in full locks per second: a tap is a small turn, as with a stick.
    float keysIn = 2.5f, keysOut = 5;
    bool allWheelDrive = false;
    float stiffness = 30, compressionDamping = 3.3f, relaxationDamping = 5.5f, frictionSlip = 1.8f,
          rollInfluence = 0.1f;
    float restBase = 0.25f, restPerMetre = 1, travelShare = 0.8f;

    /// Spring rest length for a suspension distance, metres.
    float restLength(float distance) const;
};

/// The tuning of the vehicle named `name` (read once; a broken file logs one
/// error and leaves the built-in values).
Tuning tuningFor(const std::string& name);

/// The controls the scheme listens to, combined: the strongest steer, the
/// largest throttle and brake.
engine::DriveControls::State controlsFor(ControlScheme scheme);

/// What the scheme's controls ask of the steering, -1..1, split by kind:
/// `stick` from the ones that hold a position (wheel, tilt, gamepad,
/// autopilot), `keys` from the on/off ones (keyboard, touch buttons), which
/// the package eases in and out.
struct SteerAsk {
    float stick = 0, keys = 0;
};
SteerAsk steerFor(ControlScheme scheme);

/// On/off steering one step of `dt` seconds on from `now` towards `want`:
/// it leans in at `in` and returns (also on its way across the centre) at
/// `out` full locks per second.
float easeKeys(float now, float want, float in, float out, float dt);

class BulletVehiclePackage : public VehiclePackage, public engine::bullet::StepListener {
  public:
    void setControlScheme(ControlScheme scheme) override;
    ControlScheme controlScheme() const override { return scheme_; }
    VehicleController* activePlayerVehicle() const override { return active_.get(); }
    void setActivePlayerVehicle(VehicleController* vehicle) override { active_ = vehicle; }
    void setFrontSuspensionDistance(VehicleController* vehicle, float distance) override;
    void setRearSuspensionDistance(VehicleController* vehicle, float distance) override;

    void beforeStep(engine::bullet::World& world, double dt) override;

  private:
    struct Driven {
        engine::Ref<VehicleController> controller;
        float steer = 0;  // degrees the front wheels are turned
        float keys = 0;   // on/off steering as eased so far, -1..1
    };
    Driven& state(VehicleController& c);
    void drive(engine::bullet::VehicleRig& rig, VehicleController& c, double dt);

    ControlScheme scheme_ = ControlScheme::SteeringWheel;
    engine::Ref<VehicleController> active_;
    std::vector<Driven> driven_;
};

/// Makes the Bullet package the one the game talks to and hooks it to the
/// engine's Bullet physics (installing that too).
void installBulletVehicles(engine::Engine& engine);

}  // namespace platform::vehicle
