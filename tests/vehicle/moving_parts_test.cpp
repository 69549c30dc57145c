// The small per-frame movers: steering wheel pose, spinning wheels, the
// wheel-contact camera, slider steering, orbits and turntables.
#include <gtest/gtest.h>

#include "engine/physics/wheel_collider.h"
#include "engine/ui/widgets.h"
#include "vehicle/car_movenment.h"
#include "vehicle/check_wheel.h"
#include "vehicle/rotate.h"
#include "vehicle/rotate_car.h"
#include "vehicle/rotation.h"
#include "vehicle/steering_wheel_rotation.h"
#include "vehicle/support/small_scene.h"
#include "vehicle/wheel_rotation.h"

using vehicle_testing::sameRotation;
using vehicle_testing::SmallScene;
using vehicle_testing::turnAbout;

namespace {

using MovingParts = SmallScene;

// Amount 40 rolls the steering wheel to -40 and gives both front wheels a world yaw of 20, half
// the amount. The pitch and roll each object already had must survive. Had the yaw been written in
// the body's frame, the turned body would make it read 110.
TEST_F(MovingParts, SteeringWheelPoseWithAmountForty) {
    // The wheels sit on a body turned 90 degrees: the pose is in world angles.
    engine::GameObject* body = make("Body");
    body->transform().setEulerAngles({0, 90, 0});
    engine::GameObject* fl = make("FL", {-1, 0, 1}, body);
    engine::GameObject* fr = make("FR", {1, 0, 1}, body);
    fl->transform().setEulerAngles({10, 0, 5});
    fr->transform().setEulerAngles({10, 0, 5});
    engine::GameObject* wheel = make("SteeringWheel", {0, 1, 0}, body);
    wheel->transform().setEulerAngles({30, 15, 0});
    auto* s = wheel->addComponent<SteeringWheelRotation>();
    s->steeringWheelRotationAmount = 40;
    s->frontLeftWheel = &fl->transform();
    s->frontRightWheel = &fr->transform();
    // The second frame shows that the pose is set outright: a turn that added up would have taken
    // the steering wheel on to -80.
    frames(2);

    const glm::vec3 w = wheel->transform().eulerAngles();
    EXPECT_NEAR(w.x, 30, 1e-3);
    EXPECT_NEAR(w.y, 15, 1e-3);
    EXPECT_NEAR(w.z, 320, 1e-3);  // -40, read back in [0, 360)
    for (engine::GameObject* f : {fl, fr}) {
        const glm::vec3 a = f->transform().eulerAngles();
        EXPECT_NEAR(a.x, 10, 1e-3);
        EXPECT_NEAR(a.y, 20, 1e-3);
        EXPECT_NEAR(a.z, 5, 1e-3);
    }
}

// The test leaves rotspeed at its starting value, so 30 frames of 1/60 s at 100 degrees a second
// come to 50 degrees. The spin must keep the wheel's centre at its place beside the body.
TEST_F(MovingParts, WheelsSpinAboutTheirOwnSidewaysAxisWhileTheFlagAllows) {
    engine::GameObject* body = make("Body");
    body->transform().setEulerAngles({0, 90, 0});
    engine::GameObject* wheel = make("Wheel", {1, 0, 0}, body);
    auto* spin = wheel->addComponent<WheelRotation>();
    frames(1);  // starts
    const glm::quat before = wheel->transform().rotation();
    // Turning about its own right axis leaves that axis where it is, so this one vector, taken in
    // world space, serves for both turns checked below.
    const glm::vec3 side = wheel->transform().right();
    frames(30);  // half a second at 100 degrees per second
    EXPECT_TRUE(sameRotation(wheel->transform().rotation(), turnAbout(side, 50) * before));
    EXPECT_NEAR(glm::length(wheel->transform().position() - glm::vec3(1, 0, 0)), 0, 1e-4);

    spin->rotspeed = 200;
    // The flag belongs to the class and so is shared by all wheels in the process. It has to be
    // true again before the test ends, or later tests would find their wheels held.
    WheelRotation::Flag = false;
    const glm::quat held = wheel->transform().rotation();
    frames(30);
    EXPECT_TRUE(sameRotation(wheel->transform().rotation(), held));
    WheelRotation::Flag = true;
    // A quarter of a second at the new 200 degrees a second is 50 degrees, counted from the held
    // pose: the half second spent stopped is not made up.
    frames(15);
    EXPECT_TRUE(sameRotation(wheel->transform().rotation(), turnAbout(side, 50) * held));
}

// Two conditions change the camera: both wheels up with the car strictly higher than pos shows it,
// and both wheels down hides it. In the mixed cases it stays as it was, which is why some of them
// are tried from both starting states.
TEST_F(MovingParts, CheckWheelShowsTheCameraOnlyWithBothWheelsUpAboveTheHeight) {
    struct Case {
        const char* what;
        bool lf, rf;
        float height;
        bool shownBefore, shownAfter;
    };
    const Case cases[] = {
        {"both up, above", false, false, 2.5f, false, true},
        {"both up, exactly at pos", false, false, 2.0f, false, false},
        {"both up, below, stays shown", false, false, 1.0f, true, true},
        {"left down, right up", true, false, 5.0f, false, false},
        {"left down, right up, stays shown", true, false, 5.0f, true, true},
        {"right down, left up", false, true, 5.0f, true, true},
        {"both down", true, true, 5.0f, true, false},
    };
    engine::GameObject* car = make("Car");
    auto* lf = make("LF", {}, car)->addComponent<engine::WheelCollider>();
    auto* rf = make("RF", {}, car)->addComponent<engine::WheelCollider>();
    engine::GameObject* cam = make("WheelCam");
    auto* check = car->addComponent<CheckWheel>();
    check->WheelLF = lf;
    check->WheelRf = rf;
    check->Camera = cam;
    check->pos = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One car and camera serve all the cases, so the state left by the case before is
        // overwritten here before any frame runs.
        cam->setActive(c.shownBefore);
        lf->setGrounded(c.lf);
        rf->setGrounded(c.rf);
        car->transform().setPosition({0, c.height, 0});
        // Three frames last 0.05 s and a physics step 0.02 s, so at least two steps fit. A single
        // frame of about 0.017 s could pass without one.
        frames(3);  // at least one physics step
        EXPECT_EQ(check->isGroundedLF, c.lf);
        EXPECT_EQ(check->isGroundedRF, c.rf);
        EXPECT_EQ(cam->activeSelf(), c.shownAfter);
    }
}

TEST_F(MovingParts, CheckWheelAsksThePhysicsEveryStep) {
    engine::GameObject* car = make("Car", {0, 10, 0});
    auto* lf = make("LF", {}, car)->addComponent<engine::WheelCollider>();
    auto* rf = make("RF", {}, car)->addComponent<engine::WheelCollider>();
    int asked = 0;
    bool airborne = false;
    // The comma counts the call and then returns the answer. Both queries hold airborne by
    // reference, so changing it further down changes what the wheels report without setting new
    // queries. Only the left wheel counts.
    lf->setGroundQuery([&] { return ++asked, !airborne; });
    rf->setGroundQuery([&] { return !airborne; });
    engine::GameObject* cam = make("WheelCam");
    cam->setActive(false);
    auto* check = car->addComponent<CheckWheel>();
    check->WheelLF = lf;
    check->WheelRf = rf;
    check->Camera = cam;
    frames(1);
    // Clears what the starting frame asked, so that the count covers exactly the second that
    // follows.
    asked = 0;
    frames(60);  // one second: 50 physics steps
    // Asking once a frame would give 60, and asking twice in a step would give 100.
    EXPECT_EQ(asked, 50);
    airborne = true;
    frames(3);
    EXPECT_TRUE(cam->activeSelf());
}

TEST_F(MovingParts, CarMovenmentSteersCollidersAndTurnsTheModels) {
    engine::GameObject* body = make("Body");
    body->transform().setEulerAngles({0, 45, 0});
    engine::GameObject* wfl = make("WheelFL", {-1, 0, 1}, body);
    engine::GameObject* wfr = make("WheelFR", {1, 0, 1}, body);
    auto* fl = make("FL", {}, body)->addComponent<engine::WheelCollider>();
    auto* fr = make("FR", {}, body)->addComponent<engine::WheelCollider>();
    auto* slider = make("Steer")->addComponent<engine::Slider>();
    // The values tried below lie within this range, so the slider hands them on unclamped.
    slider->setRange(-35, 35);
    auto* m = body->addComponent<CarMovenment>();
    m->mainSlider = slider;
    m->WheelFL = wfl;
    m->WheelFR = wfr;
    m->FL = fl;
    m->FR = fr;
    for (float v : {30.0f, -35.0f, 0.0f}) {
        SCOPED_TRACE(v);
        slider->setValue(v);
        frames(3);  // the turn holds frame after frame, it does not add up
        EXPECT_FLOAT_EQ(fl->steerAngle, v);
        EXPECT_FLOAT_EQ(fr->steerAngle, v);
        for (engine::GameObject* w : {wfl, wfr}) {
            EXPECT_TRUE(sameRotation(w->transform().localRotation(), turnAbout({0, 1, 0}, v)));
            // The world yaw is the body's 45 plus the steering: -35 gives 10 and 30 gives 75. The
            // added 360 keeps the argument of fmod positive.
            EXPECT_NEAR(w->transform().eulerAngles().y, std::fmod(45 + v + 360, 360.0f), 1e-3);
        }
    }
}

// The orbiter starts 10 to the +x side of the centre. A turn of 90 degrees about the vertical
// carries that offset to -z, so it ends at (5, 2, -5) with its height kept and its own yaw turned
// along.
TEST_F(MovingParts, RotateOrbitsHalfADegreeEveryFrameWhateverTheFrameRate) {
    engine::GameObject* centre = make("Centre", {5, 0, 5});
    engine::GameObject* o = make("Orbiter", {15, 2, 5});
    o->addComponent<Rotate>()->target = centre;
    frames(1);  // starts and turns once
    frames(89, 1.0 / 60.0);
    frames(90, 1.0 / 30.0);  // a slower frame rate turns it no less per frame
    // 180 frames x 0.5 = 90 degrees about the vertical through the centre.
    const glm::vec3 p = o->transform().position();
    EXPECT_NEAR(p.x, 5, 1e-3);
    EXPECT_NEAR(p.y, 2, 1e-3);
    EXPECT_NEAR(p.z, -5, 1e-3);
    EXPECT_NEAR(o->transform().eulerAngles().y, 90, 1e-2);
}

TEST_F(MovingParts, RotateWithoutTargetStaysPut) {
    engine::GameObject* centre = make("Centre");
    engine::GameObject* o = make("Orbiter", {3, 0, 0});
    o->addComponent<Rotate>()->target = centre;
    e.destroy(centre);
    frames(1);  // the target goes at the end of this frame
    // The pose is read only after the frame that removes the target, because the orbiter may still
    // turn during that frame.
    const glm::vec3 at = o->transform().position();
    const glm::quat facing = o->transform().rotation();
    frames(10);
    EXPECT_NEAR(glm::length(o->transform().position() - at), 0, 1e-6);
    EXPECT_TRUE(sameRotation(o->transform().rotation(), facing));
}

// Forty frames at one degree each take the yaw from 10 to 50. The two frame lengths differ, so a
// turn scaled by time would not land there.
TEST_F(MovingParts, RotateCarTurnsInPlaceOneDegreeEveryFrame) {
    engine::GameObject* o = make("Turntable", {4, 1, -2});
    o->transform().setEulerAngles({0, 10, 0});
    o->addComponent<RotateCar>();
    frames(20, 1.0 / 60.0);
    frames(20, 1.0 / 20.0);
    EXPECT_NEAR(o->transform().eulerAngles().y, 50, 1e-3);
    EXPECT_NEAR(glm::length(o->transform().position() - glm::vec3(4, 1, -2)), 0, 1e-5);
}

TEST_F(MovingParts, RotationFacesTheTargetAndOrbitsAtTwentyFiveDegreesASecond) {
    engine::GameObject* amb = make("Ambulance", {0, 0, 0});
    engine::GameObject* o = make("Watcher", {0, 0, -10});
    o->addComponent<Rotation>()->Ambulance = amb;
    frames(1);
    const glm::vec3 p0 = o->transform().position();
    frames(30, 1.0 / 60.0);
    frames(15, 1.0 / 30.0);  // one second of game time in all
    const glm::vec3 p = o->transform().position();
    // The target stands at the origin, so positions are also offsets from it. The cross product's
    // vertical part and the dot product give the signed angle between the two offsets; abs then
    // accepts either direction of travel.
    const float turned = glm::degrees(std::atan2(glm::cross(p0, p).y, glm::dot(p0, p)));
    EXPECT_NEAR(std::abs(turned), 25, 1e-2);
    EXPECT_NEAR(glm::length(p), 10, 1e-3);
    // It still faces the target after its turn.
    const glm::vec3 toTarget = glm::normalize(-p);
    EXPECT_NEAR(glm::dot(o->transform().forward(), toTarget), 1, 1e-4);

    e.destroy(amb);
    frames(1);
    // With the target gone, both the orbit and the facing must stop, so position and rotation are
    // compared from here on.
    const glm::vec3 gone = o->transform().position();
    const glm::quat facing = o->transform().rotation();
    frames(30);
    EXPECT_NEAR(glm::length(o->transform().position() - gone), 0, 1e-6);
    EXPECT_TRUE(sameRotation(o->transform().rotation(), facing));
}

}  // namespace
