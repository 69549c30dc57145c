/*
 * Drives tractors over flat ground in a real Bullet world and checks how they gain speed, brake,
 * reverse, steer, stand on their suspension and meet a wall. Input goes in through DriveControls,
 * one slot for each source; the control scheme decides which slots may steer, and the vehicle
 * controller turns the result into wheel forces and steering angles as frames run. DriveControls
 * and the installed vehicle package are global, while each test has its own engine. The fixture
 * loads a scene, installs the package and lays the ground before a test builds its tractor.
 * Expected speeds and angles come from the tuning that belongs to the tractor's name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input/drive_controls.h"
#include "engine/physics/bullet/bullet_physics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/services/log.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/bullet_vehicle_package.h"
#include "platform/vehicle/vehicle_package.h"

using engine::DriveControls;
using engine::GameObject;
using platform::vehicle::ControlScheme;
using platform::vehicle::VehicleController;
using Source = DriveControls::Source;

namespace {

// Gives each test an engine with a ground plane, and helpers to build a tractor, let time pass and
// read its motion.
class BulletVehicleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e.registerScene(0, "Track", [](engine::Scene&) {});
        e.loadSceneNow(0);
        platform::vehicle::installBulletVehicles(e);
        package().setControlScheme(ControlScheme::SteeringWheel);
        GameObject* g = e.create("Ground");
        auto* c = g->addComponent<engine::Collider>();
        c->size = {2000, 1, 2000};
        // The box is 1 m high and centred at -0.5, so its top lies at y = 0, the height at which
        // the tractors are placed.
        c->center = {0, -0.5f, 0};
    }
    // The package is global and was installed for this test's engine, so it is taken out here,
    // before the engine member is destroyed.
    void TearDown() override { platform::vehicle::setVehiclePackage(nullptr); }
    static platform::vehicle::VehiclePackage& package() {
        return platform::vehicle::vehiclePackage();
    }
    /// A tractor as the gameplay scene builds one: chassis, controller, four wheels.
    GameObject* tractor(const std::string& name, glm::vec3 at = {0, 0, 0}) {
        // The name is more than a label: the tests compare the motion with tuningFor() of the same
        // name.
        GameObject* car = e.create(name);
        car->transform().setPosition(at);
        car->addComponent<engine::Rigidbody>()->mass = 2400;
        auto* c = car->addComponent<engine::Collider>();
        c->size = {2.0f, 1.1f, 4.6f};
        // The box spans z from -2.4 to 2.2 and y from 0.3 to 1.4. The wall test uses the 2.2 m in
        // front, and the 0.3 m keeps the chassis off the ground.
        c->center = {0, 0.85f, -0.1f};
        // Front pair first, then the rear pair, left before right. Each height equals the wheel's
        // radius, so the wheels just touch y = 0 when the tractor stands at height 0.
        const glm::vec3 corners[4] = {{-0.95f, 0.5f, 1.45f},
                                      {0.95f, 0.5f, 1.45f},
                                      {-1.0f, 0.75f, -1.3f},
                                      {1.0f, 0.75f, -1.3f}};
        for (int k = 0; k < 4; ++k) {
            // The wheels are the car's only children and are created in order, which is what lets
            // wheel() find them by index.
            GameObject* w = e.create("Wheel" + std::to_string(k), car);
            w->transform().setLocalPosition(corners[k]);
            w->addComponent<engine::WheelCollider>()->radius = k < 2 ? 0.5f : 0.75f;
        }
        car->addComponent<VehicleController>();
        return car;
    }
    void seconds(double s) {
        // Rounded, not cut off, so a product just below a whole number does not lose a frame: 0.2
        // s is 12 frames.
        for (long k = 0; k < std::lround(s * 60); ++k) e.frame(1.0 / 60.0);
    }
    // Speed along the vehicle's own heading: negative when it reverses, and sideways sliding does
    // not count.
    static float forwardSpeed(GameObject* car) {
        return glm::dot(car->getComponent<engine::Rigidbody>()->velocity,
                        car->transform().forward());
    }
    /// Nose-down pitch in degrees, -180..180.
    static float pitch(GameObject* car) {
        // Angles above 180 are folded to negative ones, so 351.7 becomes -8.3, which means nose
        // up.
        const float x = car->transform().eulerAngles().x;
        return x > 180 ? x - 360 : x;
    }
    // k is 0 or 1 for the front wheels and 2 or 3 for the rear, in the order tractor() created
    // them.
    static engine::WheelCollider* wheel(GameObject* car, int k) {
        return car->transform().child(k)->gameObject().getComponent<engine::WheelCollider>();
    }

    engine::Engine e;
};

TEST_F(BulletVehicleTest, FullThrottleReachesTheTopSpeedItsGarageStatGives) {
    // PIckUp1's speed stat 28 and PIckUp2's 45 (the garage's values).
    const float slow = platform::vehicle::tuningFor("PIckUp1").topSpeed;
    const float fast = platform::vehicle::tuningFor("PIckUp2").topSpeed;
    // For PIckUp1 this is 4 + 0.3 * 28 = 12.4 m/s.
    EXPECT_NEAR(slow, 4 + 0.3f * 28, 1e-4f);
    EXPECT_GT(fast, slow);
    EXPECT_GT(platform::vehicle::tuningFor("PIckUp3").braking,
              platform::vehicle::tuningFor("PIckUp1").braking);

    GameObject* car = tractor("PIckUp1");
    DriveControls::set(Source::Keyboard, {0, 1, 0});
    seconds(20);
    EXPECT_NEAR(forwardSpeed(car), slow, 0.5f);
    // At 12.4 m/s, 20 s would cover at most 248 m; the bound of 150 leaves room for getting up to
    // speed.
    EXPECT_GT(car->transform().position().z, 150);
    EXPECT_NEAR(car->transform().position().x, 0, 1.0f) << "straight ahead";
}

TEST_F(BulletVehicleTest, TheBrakeStopsTheVehicleThenReversesIt) {
    GameObject* car = tractor("PIckUp1");
    DriveControls::set(Source::Keyboard, {0, 1, 0});
    seconds(5);
    const float before = forwardSpeed(car);
    // Without real speed at this point, the checks on braking below would prove nothing, so the
    // test stops here.
    ASSERT_GT(before, 5);
    DriveControls::set(Source::Keyboard, {0, 0, 1});
    seconds(0.5);
    EXPECT_LT(forwardSpeed(car), before - 1) << "braking slows";
    // The brake is still held from above. During these seconds the speed passes through zero and
    // the same pedal starts to drive backwards.
    seconds(6);
    EXPECT_LT(forwardSpeed(car), -1) << "held down once stopped, it reverses";
    // Reverse has its own limit, separate from the top speed; 0.5 m/s of overshoot is allowed.
    EXPECT_GT(forwardSpeed(car), -platform::vehicle::tuningFor("PIckUp1").reverseSpeed - 0.5f);
    DriveControls::set(Source::Keyboard, {});
    seconds(12);
    EXPECT_NEAR(forwardSpeed(car), 0, 0.05f) << "let go, it rolls to a halt and is held";
}

TEST_F(BulletVehicleTest, EachSchemeListensToItsOwnControls) {
    struct Case {
        ControlScheme scheme;
        Source source;
        bool steers;
    };
    // Each scheme takes steering from its own touch control and refuses the others listed.
    // Keyboard, gamepad and script are each tried with one scheme and must get through.
    const Case cases[] = {
        {ControlScheme::SteeringWheel, Source::SteeringWheel, true},
        {ControlScheme::SteeringWheel, Source::Tilt, false},
        {ControlScheme::SteeringWheel, Source::Buttons, false},
        {ControlScheme::Tilt, Source::Tilt, true},
        {ControlScheme::Tilt, Source::SteeringWheel, false},
        {ControlScheme::Buttons, Source::Buttons, true},
        {ControlScheme::Buttons, Source::Tilt, false},
        {ControlScheme::Tilt, Source::Keyboard, true},
        {ControlScheme::Buttons, Source::Gamepad, true},
        {ControlScheme::SteeringWheel, Source::Script, true},
    };
    for (const Case& c : cases) {
        // A source keeps its value until it is set again or cleared. Without this, the 0.7 of an
        // earlier case could steer a later one.
        DriveControls::clearAll();
        DriveControls::set(c.source, {0.7f, 0, 0});
        const float steer = platform::vehicle::controlsFor(c.scheme).steer;
        EXPECT_FLOAT_EQ(steer, c.steers ? 0.7f : 0.0f)
            << "scheme " << platform::vehicle::schemeName(c.scheme) << ", source "
            << static_cast<int>(c.source);
    }
    // The gas and brake buttons drive every scheme.
    for (ControlScheme s :
         {ControlScheme::SteeringWheel, ControlScheme::Tilt, ControlScheme::Buttons}) {
        DriveControls::clearAll();
        // Throttle and brake from the buttons count in every scheme, unlike their steering, which
        // the table above shows being ignored under SteeringWheel.
        DriveControls::set(Source::Buttons, {0, 1, 0.5f});
        EXPECT_FLOAT_EQ(platform::vehicle::controlsFor(s).throttle, 1);
        EXPECT_FLOAT_EQ(platform::vehicle::controlsFor(s).brake, 0.5f);
    }
}

TEST_F(BulletVehicleTest, SteeringTurnsTheFrontWheelCollidersAndThePlayersVehicleOnly) {
    // Built before the player's tractor on purpose: the one created last becomes the active
    // vehicle.
    GameObject* other = tractor("Parked", {30, 0, 0});
    GameObject* car = tractor("PIckUp1");  // shown last: the player's
    ASSERT_EQ(package().activePlayerVehicle(), car->getComponent<VehicleController>());
    package().setControlScheme(ControlScheme::Tilt);
    DriveControls::set(Source::Tilt, {1, 0, 0});
    // Steering comes from one source and throttle from another, so both have to be combined for
    // the tractor to drive a curve.
    DriveControls::set(Source::Buttons, {0, 0.6f, 0});
    seconds(6);
    const auto lock = platform::vehicle::tuningFor("PIckUp1");
    // The allowed lock shrinks with speed, so the angle is only bounded: above half the lock at
    // top speed and at most the full lock. Positive angles turn right, towards +x.
    EXPECT_GT(wheel(car, 0)->steerAngle, 0.5f * lock.lockAtTopSpeed) << "turned right";
    EXPECT_LE(wheel(car, 0)->steerAngle, lock.lock);
    EXPECT_FLOAT_EQ(wheel(car, 2)->steerAngle, 0) << "the rear wheels do not steer";
    EXPECT_GT(car->transform().position().x, 3) << "and so does the vehicle";
    EXPECT_NEAR(glm::length(other->transform().position() - glm::vec3(30, 0, 0)), 0, 0.05f)
        << "a vehicle that is not the player's is held still";
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(wheel(car, k)->isGrounded());
}

TEST_F(BulletVehicleTest, EachAxlesSuspensionDistanceLiftsItsEndOfTheVehicle) {
    GameObject* car = tractor("PIckUp1");
    // Gives the springs time to settle, so that y0 is the height at rest and not a moment of the
    // drop.
    seconds(3);
    const float y0 = car->transform().position().y;
    EXPECT_NEAR(y0, 0, 0.05f) << "distance 0: the wheels sit where the model puts them";

    auto* c = car->getComponent<VehicleController>();
    package().setFrontSuspensionDistance(c, 0.4f);
    package().setRearSuspensionDistance(c, 0.4f);
    seconds(3);
    // Raising both axles by 0.4 m lifts the origin by the same 0.4 m and leaves the tractor level.
    EXPECT_NEAR(car->transform().position().y - y0, 0.4f, 0.05f);
    EXPECT_NEAR(pitch(car), 0, 1.5f);

    package().setRearSuspensionDistance(c, 0);
    // The axles stand at z = 1.45 and -1.3, so the expected angle is atan(0.4 / 2.75), about 8.3
    // degrees, negative because the nose points up.
    seconds(3);
    // The wheelbase is 2.75 m: 0.4 m higher in front is about 8 degrees nose up.
    EXPECT_NEAR(pitch(car), -8.3f, 2.0f) << "the front stands higher than the rear";
}

TEST_F(BulletVehicleTest, ThePackageJournalsWhatTheGameAsksOfIt) {
    std::vector<std::string> lines;
    // Added before the tractor is built: the exact list below therefore also shows that building
    // one writes nothing to the journal.
    const int sink = engine::Journal::addSink([&](std::string_view l) { lines.emplace_back(l); });
    GameObject* car = tractor("PIckUp1");
    auto* c = car->getComponent<VehicleController>();
    package().setControlScheme(ControlScheme::Buttons);
    package().setFrontSuspensionDistance(c, 0.25f);
    package().setRearSuspensionDistance(nullptr, 0.1f);
    // The sink captures a local vector by reference, so it must not outlive this test.
    engine::Journal::removeSink(sink);
    // The call with a null vehicle is journalled like the others.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"vehicle.control buttons", "vehicle.suspension front 0.25",
                                        "vehicle.suspension rear 0.1"}));
    EXPECT_FLOAT_EQ(c->frontSuspensionDistance, 0.25f);
    EXPECT_EQ(package().controlScheme(), ControlScheme::Buttons);
}

TEST_F(BulletVehicleTest, TheAutopilotDrivesToAPointAndStopsThere) {
    GameObject* car = tractor("PIckUp1");
    const glm::vec3 goal{25, 0, 60};
    platform::vehicle::Autopilot pilot;
    platform::vehicle::Autopilot::Goal g;
    g.point = goal;
    g.cruise = 8;
    g.stop = true;
    // The goal is 65 m away, about 8 s at the cruise speed of 8 m/s. The rest of the 30 s shows
    // that the tractor stays there and does not creep on or circle.
    for (int f = 0; f < 60 * 30; ++f) {
        // Called before each frame, since the controls are worked out from the position and
        // velocity of that moment.
        pilot.steer(car->transform(), car->getComponent<engine::Rigidbody>()->velocity, g);
        e.frame(1.0 / 60.0);
    }
    platform::vehicle::Autopilot::release();
    EXPECT_LT(platform::vehicle::Autopilot::distance(car->transform(), goal), 2.0f);
    EXPECT_NEAR(glm::length(car->getComponent<engine::Rigidbody>()->velocity), 0, 0.1f);
}

TEST_F(BulletVehicleTest, AWallStopsTheVehicleAtFullSpeed) {
    GameObject* wall = e.create("Wall");
    wall->transform().setPosition({0, 1.5f, 120});
    // The wall is thin on purpose. At more than 12 m/s a frame of 1/60 s moves the tractor over
    // 0.2 m, close to the wall's 0.3 m, so a fast body could step right through it.
    wall->addComponent<engine::Collider>()->size = {20, 3, 0.3f};
    GameObject* car = tractor("PIckUp2");  // the fastest
    DriveControls::set(Source::Keyboard, {0, 1, 0});
    float fastest = 0, furthest = -1e9f;
    for (int f = 0; f < 60 * 25; ++f) {
        e.frame(1.0 / 60.0);
        // The peaks are recorded each frame because the final state alone would hide a moment of
        // passing through the wall.
        fastest = std::max(fastest, forwardSpeed(car));
        furthest = std::max(furthest, car->transform().position().z);
    }
    // Makes sure the tractor was really near top speed when it hit; a slow bump would not test
    // anything.
    EXPECT_GT(fastest, 0.9f * platform::vehicle::tuningFor("PIckUp2").topSpeed);
    // The chassis reaches 2.2 m ahead of the origin; the wall stands from
    // 119.85 to 120.15. A step may dig in; none goes through.
    EXPECT_LT(furthest + 2.2f, 120.15f);
    // The near face is at 119.85, so at rest the nose may overlap the wall by less than 5 cm.
    EXPECT_LT(car->transform().position().z + 2.2f, 119.9f) << "it ends in front of the wall";
    EXPECT_GT(car->transform().position().y, -0.3f) << "and it is still on the ground";
}

}  // namespace

namespace {

// Heading in degrees, 0 along +z and growing to the right, towards +x. It jumps at 180, so
// differences hold only for small turns away from that line.
float headingOf(GameObject* car) {
    const glm::vec3 f = car->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

TEST_F(BulletVehicleTest, AShortKeyTapIsASmallTurn) {
    // At 20 km/h, a tap of the right key of 0.2 s turns the tractor by about
    // 3 degrees (under 4), not the 8 it took when a key asked for full lock at once;
    // held, the key still reaches full lock within half a second.
    for (Source key : {Source::Keyboard, Source::Buttons}) {
        package().setControlScheme(key == Source::Buttons ? ControlScheme::Buttons
                                                          : ControlScheme::SteeringWheel);
        GameObject* car = tractor("PIckUp1");
        // Gets up to 20 km/h, which is 5.56 m/s, with the script source, so the key under test
        // stays untouched until the tap.
        while (forwardSpeed(car) < 20 / 3.6f) {
            DriveControls::set(Source::Script, {0, 1, 0});
            e.frame(1.0 / 60.0);
        }
        // The foot holds 20 km/h.
        auto run = [&](double s) {
            for (long f = 0; f < std::lround(s * 60); ++f) {
                // Throttle in proportion to the missing speed: at 5 m/s it is 0.56 * 0.8, about
                // 0.44. At or above the goal it is 0, and the brake is never used.
                const float foot = std::clamp((20 / 3.6f - forwardSpeed(car)) * 0.8f, 0.0f, 1.0f);
                // Only the throttle is set here, with steering 0, so any turn comes from the key's
                // own source.
                DriveControls::set(Source::Script, {0, foot, 0});
                e.frame(1.0 / 60.0);
            }
        };
        // Lets the speed settle before the heading is taken as the reference.
        run(1);
        const float before = headingOf(car);
        DriveControls::set(key, {1, 0, 0});
        run(0.2);
        DriveControls::set(key, {});
        // The wheels need time to come back to the centre and the tractor to run straight, so the
        // turn is measured after that and not at the moment of release.
        run(2);
        const float turned = headingOf(car) - before;
        // The lower bound shows that the tap had an effect; without it, a key that does nothing
        // would pass.
        EXPECT_GT(turned, 0.5f) << "source " << static_cast<int>(key);
        EXPECT_LT(turned, 4.0f) << "source " << static_cast<int>(key);
        EXPECT_NEAR(forwardSpeed(car), 20 / 3.6f, 1.0f);

        DriveControls::set(key, {1, 0, 0});
        // Runs plain frames without adjusting the foot: the script source keeps the last throttle
        // it was given.
        seconds(0.5);
        const auto t = platform::vehicle::tuningFor("PIckUp1");
        EXPECT_GT(wheel(car, 0)->steerAngle, 0.95f * t.lockAtTopSpeed);
        DriveControls::set(key, {});
        seconds(0.5);
        EXPECT_NEAR(wheel(car, 0)->steerAngle, 0, 0.01f) << "and it comes back to the centre";
        DriveControls::clearAll();
        // The next pass builds its tractor at the same spot, the origin, so this one has to be
        // gone first.
        e.destroy(car);
        e.frame(1.0 / 60.0);
    }
}

// The arguments are the current value, the target, the rate for leaning in, the rate for coming
// back, both per second, and the time step.
TEST(KeySteering, LeansInAndComesBackAtTheirRates) {
    using platform::vehicle::easeKeys;
    // 2.5 per second for 0.1 s gives 0.25. The return in the next line takes off 5 * 0.05 = 0.25
    // from 0.5.
    EXPECT_FLOAT_EQ(easeKeys(0, 1, 2.5f, 5, 0.1f), 0.25f) << "leans in";
    EXPECT_FLOAT_EQ(easeKeys(0.5f, 0, 2.5f, 5, 0.05f), 0.25f) << "comes back faster";
    EXPECT_FLOAT_EQ(easeKeys(0.1f, -1, 2.5f, 5, 0.1f), -0.2f)
        << "the other way: 0.02 s back to the centre, 0.08 s leaning left";
    // The step would lead to 0.9 + 0.25 = 1.15, so the value has to stop at its target of 1.
    EXPECT_FLOAT_EQ(easeKeys(0.9f, 1, 2.5f, 5, 0.1f), 1);
}
