/*
 * Turns the player's controls and each vehicle's tuning into wheel settings for Bullet's raycast
 * vehicles, just before each physics step. beforeStep passes every rig with an active controller
 * to drive, which rewrites the springs, works out pedals and steering, and applies them wheel by
 * wheel. Only the active player vehicle hears the controls; others coast to a hold with their
 * wheels turning straight. Steering angle and key lean carry over between steps in driven_, one
 * entry per controller, while the pedals are worked out afresh.
 */
#include "platform/vehicle/bullet_vehicle_package.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet/bullet_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/services/log.h"

namespace platform::vehicle {
namespace {

using engine::DriveControls;
using Source = DriveControls::Source;
// Used only for the spring sag in drive; under a different world gravity the wheels would settle
// away from their models.
constexpr float kGravity = 9.81f;

// The strongest source wins and nothing is summed: steers of 0.3 and -0.8 give -0.8, so two
// devices together cannot exceed full lock. On a tie the earlier source stays.
void merge(DriveControls::State& out, const DriveControls::State& s, bool steer, bool pedals) {
    if (steer && std::abs(s.steer) > std::abs(out.steer)) out.steer = s.steer;
    if (pedals) {
        out.throttle = std::max(out.throttle, s.throttle);
        out.brake = std::max(out.brake, s.brake);
    }
}

float approach(float from, float to, float step) {
    return std::abs(to - from) <= step ? to : from + std::copysign(step, to - from);
}

}  // namespace

DriveControls::State controlsFor(ControlScheme scheme) {
    DriveControls::State out;
    for (Source s : {Source::Keyboard, Source::Gamepad, Source::Script})
        merge(out, DriveControls::get(s), true, true);
    switch (scheme) {
        case ControlScheme::SteeringWheel:
            merge(out, DriveControls::get(Source::SteeringWheel), true, false);
            merge(out, DriveControls::get(Source::Buttons), false, true);
            break;
        case ControlScheme::Tilt:
            merge(out, DriveControls::get(Source::Tilt), true, false);
            merge(out, DriveControls::get(Source::Buttons), false, true);
            break;
        case ControlScheme::Buttons:
            merge(out, DriveControls::get(Source::Buttons), true, true);
            break;
    }
    return out;
}

// drive takes its pedals from controlsFor but its steering from here, because on/off keys must be
// eased while sticks, wheel, tilt and the script already give a graded value.
SteerAsk steerFor(ControlScheme scheme) {
    auto strongest = [](float a, float b) { return std::abs(b) > std::abs(a) ? b : a; };
    SteerAsk out;
    out.keys = DriveControls::get(Source::Keyboard).steer;
    for (Source s : {Source::Gamepad, Source::Script})
        out.stick = strongest(out.stick, DriveControls::get(s).steer);
    switch (scheme) {
        case ControlScheme::SteeringWheel:
            out.stick = strongest(out.stick, DriveControls::get(Source::SteeringWheel).steer);
            break;
        case ControlScheme::Tilt:
            out.stick = strongest(out.stick, DriveControls::get(Source::Tilt).steer);
            break;
        case ControlScheme::Buttons:
            out.keys = strongest(out.keys, DriveControls::get(Source::Buttons).steer);
            break;
    }
    return out;
}

// Crossing the centre spends one step at two rates. With now -0.2, want 1, in 2, out 4 and dt 0.1,
// the return takes 0.05 s and the remaining 0.05 s leans to 0.1.
float easeKeys(float now, float want, float in, float out, float dt) {
    if (now * want < 0) {
        // The other way: back to the centre first, at the return rate.
        const float back = approach(now, 0, out * dt);
        // approach lands exactly on its target, so a value other than 0 means the step ended
        // before the centre.
        if (back != 0) return back;
        const float left = dt - std::abs(now) / out;
        return approach(0, want, in * std::max(0.0f, left));
    }
    return approach(now, want, (std::abs(want) < std::abs(now) ? out : in) * dt);
}

// ------------------------------------------------------------ the package

void BulletVehiclePackage::setControlScheme(ControlScheme scheme) {
    engine::Journal::write("vehicle.control " + schemeName(scheme));
    scheme_ = scheme;
}

void BulletVehiclePackage::setFrontSuspensionDistance(VehicleController* vehicle, float distance) {
    // Journalled before the null check, so a call without a vehicle still leaves its trace. The
    // stored distance takes effect when drive next reads it.
    engine::Journal::write("vehicle.suspension front " + engine::floatText(distance));
    if (vehicle) vehicle->frontSuspensionDistance = distance;
}

void BulletVehiclePackage::setRearSuspensionDistance(VehicleController* vehicle, float distance) {
    engine::Journal::write("vehicle.suspension rear " + engine::floatText(distance));
    if (vehicle) vehicle->rearSuspensionDistance = distance;
}

// Entries of vanished controllers go first, and a new one starts with straight wheels. Use the
// returned reference only until the next call, which may erase or add entries.
BulletVehiclePackage::Driven& BulletVehiclePackage::state(VehicleController& c) {
    std::erase_if(driven_, [](const Driven& d) { return !d.controller; });
    for (auto& d : driven_)
        if (d.controller.get() == &c) return d;
    driven_.push_back(Driven{&c, 0, 0});
    return driven_.back();
}

void BulletVehiclePackage::beforeStep(engine::bullet::World& world, double dt) {
    for (engine::bullet::VehicleRig* rig : world.rigs()) {
        auto* c = rig->body ? rig->body->gameObject().getComponent<VehicleController>() : nullptr;
        // A rig without a controller (a towed car) rolls where it is pulled.
        if (c && c->isActiveAndEnabled()) drive(*rig, *c, dt);
    }
}

void BulletVehiclePackage::drive(engine::bullet::VehicleRig& rig, VehicleController& c, double dt) {
    const Tuning t = tuningFor(c.gameObject().name);
    btRaycastVehicle& v = *rig.vehicle;
    const float mass = std::max(rig.body->mass, 1.0f);
    const auto wheels = static_cast<float>(v.getNumWheels());

    // Springs per axle: the rest length follows the distance; the hanging
    // point is where the default distance leaves the wheel at its model.
    const float sag = kGravity / (t.stiffness * std::max(1.0f, wheels));
    int driven = 0;
    for (const auto& w : rig.wheels) {
        btWheelInfo& info = v.getWheelInfo(w.index);
        const float d = w.front ? c.frontSuspensionDistance : c.rearSuspensionDistance;
        const float rest = t.restLength(d);
        // At rest each spring is pressed in by sag, so hanging the wheel from its centre plus the
        // default rest length minus sag puts it back at its model. With stiffness 30 and four
        // wheels, sag is 9.81 / 120, about 0.08 m.
        info.m_chassisConnectionPointCS =
            engine::bullet::toBt(w.centre + glm::vec3(0, t.restLength(0) - sag, 0));
        info.m_suspensionRestLength1 = rest;
        // Bullet takes this one length in centimetres, hence the 100.
        info.m_maxSuspensionTravelCm = t.travelShare * rest * 100;
        info.m_suspensionStiffness = t.stiffness;
        info.m_wheelsDampingCompression = t.compressionDamping;
        info.m_wheelsDampingRelaxation = t.relaxationDamping;
        info.m_frictionSlip = t.frictionSlip;
        info.m_rollInfluence = t.rollInfluence;
        if (t.allWheelDrive || !w.front) ++driven;
    }

    const bool player = activePlayerVehicle() == &c && !rig.body->isKinematic;
    const DriveControls::State in = player ? controlsFor(scheme_) : DriveControls::State{};
    const float speed = rig.forwardSpeed();

    // Pedals: throttle pulls forward, the brake slows and, once stopped,
    // reverses; pressing against the motion brakes first.
    float force = 0, brake = 0;  // force newtons in total, brake m/s²
    if (in.throttle > 0) {
        // Rolling backwards faster than holdBelow, the throttle brakes. Otherwise the pull fades
        // over the last 1 m/s: at 14 with a top speed of 14.5 half is left, and above it none.
        if (speed < -t.holdBelow)
            brake = in.throttle * t.braking;
        else
            force = in.throttle * mass * t.pull * std::clamp(t.topSpeed - speed, 0.0f, 1.0f);
    }
    if (in.brake > 0) {
        // Near standstill with both pedals down the throttle wins, so reversing needs the brake
        // pedal alone.
        if (speed > t.holdBelow)
            brake = std::max(brake, in.brake * t.braking);
        else if (in.throttle <= 0)
            force = -in.brake * mass * t.pull * t.reverseShare *
                    std::clamp(t.reverseSpeed + speed, 0.0f, 1.0f);
    }
    if (in.throttle <= 0 && in.brake <= 0)
        brake = std::abs(speed) < t.holdBelow ? t.holdBraking : t.coastBraking;
    // Bullet's brake is an impulse a wheel may take each step.
    const float brakeImpulse = brake * mass * static_cast<float>(dt) / std::max(1.0f, wheels);

    // Steering narrows with speed and turns at a finite rate; on/off
    // controls lean in and come back as a stick would.
    Driven& st = state(c);
    const SteerAsk ask = player ? steerFor(scheme_) : SteerAsk{};
    st.keys = easeKeys(st.keys, std::clamp(ask.keys, -1.0f, 1.0f), t.keysIn, t.keysOut,
                       static_cast<float>(dt));
    const float steer = std::abs(st.keys) > std::abs(ask.stick) ? st.keys : ask.stick;
    // With a top speed of 14.5 and narrowUntil 0.8 the lock is narrowest from 11.6 m/s; at 5.8 it
    // is halfway between the two locks.
    const float share = std::clamp(std::abs(speed) / (t.topSpeed * t.narrowUntil), 0.0f, 1.0f);
    const float lock = t.lock + (t.lockAtTopSpeed - t.lock) * share;
    st.steer = approach(st.steer, std::clamp(steer, -1.0f, 1.0f) * lock,
                        t.steerRate * static_cast<float>(dt));

    for (const auto& w : rig.wheels) {
        const bool pulls = t.allWheelDrive || !w.front;
        // The total force is split among the driven wheels; the count is checked because a
        // rear-drive rig may have no rear wheels.
        v.applyEngineForce(pulls && driven > 0 ? force / static_cast<float>(driven) : 0, w.index);
        // A pulling wheel gets no brake. With both pedals down at speed, the driven wheels pull
        // while any others brake.
        v.setBrake(force != 0 && pulls ? 0 : brakeImpulse, w.index);
        if (w.front)
            if (engine::WheelCollider* wc = w.collider.get()) wc->steerAngle = st.steer;
    }
}

void installBulletVehicles(engine::Engine& engine) {
    // Static because the engine keeps using the package after this function returns.
    static BulletVehiclePackage package;
    setVehiclePackage(&package);
    engine::bullet::BulletPhysics::install(engine).addListener(package);
}

}  // namespace platform::vehicle
