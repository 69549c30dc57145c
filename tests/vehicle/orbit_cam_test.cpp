/*
 * Tests a camera that holds its distance from a target, placed by a yaw x and a pitch y. Both
 * angles start from the camera's scene pose, drags add to them, and the pitch is clamped before
 * the pose is worked out. ClampAngle is tested alone on a table. The other tests share a fixture
 * that runs one frame to start the camera, then feed fingers through the engine's input and read
 * back the angles and the offset from the target.
 */
#include "vehicle/orbit_cam.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "support/touch.h"
#include "vehicle/support/small_scene.h"

using engine::Touch;
using engine::TouchPhase;
using test_support::finger;
using vehicle_testing::SmallScene;

namespace {

TEST(ClampAngle, WrapsOnceThenClamps) {
    struct Case {
        float angle, min, max, want;
    };
    // An angle is wrapped only when it lies beyond a full turn, so exactly 360 stays 360 and
    // clamps to 80. The last two rows use wide limits so that clamping cannot hide the single
    // wrap: -730 + 360 = -370.
    const Case cases[] = {
        {-400, -20, 80, -20},  // -40 after the wrap, then the lower limit
        {370, -20, 80, 10},        {-10, -20, 80, -10},
        {350, -20, 80, 80},  // a camera tilted up reads 350: not taken as -10
        {360, -20, 80, 80},        {-360, -20, 80, -20},
        {-730, -1000, 1000, -370},  // one wrap, not repeated
        {730, -1000, 1000, 370},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(OrbitCam::ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
}

class Orbit : public SmallScene {
  protected:
    Orbit() {
        target = make("Tractor", {5, 0, 5});
        camera = make("OrbitCamera");
        // The pose has to be set before the first frame, which reads the starting yaw and pitch
        // from it.
        camera->transform().setEulerAngles({30, 0, 0});
        cam = camera->addComponent<OrbitCam>();
        cam->target = target;
        frames(1);
    }
    /// Holds the fingers down for exactly one frame.
    void oneFrame(const std::vector<Touch>& fingers) {
        for (const Touch& t : fingers) input.hold(t);
        frames(1);
        // The frame after the lift has no finger down, so it must add nothing to the angles, and
        // the next call starts with clean input.
        input.liftAll();
        frames(1);
    }
    glm::vec3 offset() const {
        return camera->transform().position() - target->transform().position();
    }
    engine::Input& input = engine::Input::of(e);
    engine::GameObject* target = nullptr;
    engine::GameObject* camera = nullptr;
    OrbitCam* cam = nullptr;
};

TEST_F(Orbit, StartsFromTheScenePoseAndSitsOnTheSphere) {
    EXPECT_NEAR(cam->x, 0, 1e-4);
    EXPECT_NEAR(cam->y, 30, 1e-4);
    // Pitch 30 above the target, looking at it from behind (-z).
    const glm::vec3 o = offset();
    EXPECT_NEAR(o.x, 0, 1e-4);
    EXPECT_NEAR(o.y, 5, 1e-4);
    EXPECT_NEAR(o.z, -10 * std::cos(glm::radians(30.0f)), 1e-4);
    EXPECT_NEAR(glm::dot(camera->transform().forward(), glm::normalize(-o)), 1, 1e-5);
}

// Each finger off the widgets applies the first finger's movement, whichever finger it is. A unit
// of drag is worth 5 degrees of yaw and -2.4 of pitch, so (10, 5) gives 50 and -12, and two such
// fingers give double. A finger that has just gone down adds nothing.
TEST_F(Orbit, DragsCountTheFirstFingerOnceForEveryFingerOffTheWidgets) {
    const glm::vec2 drag{10, 5};
    struct Case {
        const char* what;
        std::vector<Touch> fingers;
        float dx, dy;
    };
    const Case cases[] = {
        {"one finger off the widgets", {finger(0, TouchPhase::Moved, drag, false)}, 50, -12},
        {"a second finger resting off the widgets",
         {finger(0, TouchPhase::Moved, drag, false), finger(1, TouchPhase::Stationary, {}, false)},
         100,
         -24},
        {"a single finger on a widget", {finger(0, TouchPhase::Moved, drag, true)}, 0, 0},
        {"first on a widget, second resting off",
         {finger(0, TouchPhase::Moved, drag, true), finger(1, TouchPhase::Stationary, {}, false)},
         50,
         -12},
        {"only the second finger moves",
         {finger(0, TouchPhase::Stationary, {}, false), finger(1, TouchPhase::Moved, drag, false)},
         0,
         0},
        {"the first finger just went down", {finger(0, TouchPhase::Began, drag, false)}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The angles carry over from frame to frame, so each case starts again from the same pair.
        cam->x = 0;
        cam->y = 30;
        oneFrame(c.fingers);
        EXPECT_NEAR(cam->x, c.dx, 1e-4);
        EXPECT_NEAR(cam->y, 30 + c.dy, 1e-4);
        EXPECT_NEAR(glm::length(offset()), 10, 1e-4);
    }
}

TEST_F(Orbit, DraggingRightTurnsTheCameraAboutTheTarget) {
    // At pitch 0 the whole distance of 10 lies in the horizontal plane. With a yaw of 90 the
    // camera looks along +x and therefore sits at -x.
    cam->y = 0;
    oneFrame({finger(0, TouchPhase::Moved, {18, 0}, false)});  // 90 degrees of yaw
    const glm::vec3 o = offset();
    EXPECT_NEAR(o.x, -10, 1e-3);
    EXPECT_NEAR(o.z, 0, 1e-3);
    EXPECT_NEAR(camera->transform().eulerAngles().y, 90, 1e-3);
}

TEST_F(Orbit, SwitchedOffItIgnoresDragsButFollowsTheTarget) {
    cam->SetCameraBoolFalse();
    const glm::vec3 before = offset();
    // The finger stays down and counts as moving in each frame. Switching back on must add one
    // frame's 50 degrees, not the five frames missed.
    input.hold(finger(0, TouchPhase::Moved, {10, 5}, false));
    target->transform().setPosition({-3, 2, 8});
    frames(5);
    EXPECT_NEAR(cam->x, 0, 1e-4);
    EXPECT_NEAR(cam->y, 30, 1e-4);
    EXPECT_NEAR(glm::length(offset() - before), 0, 1e-4);
    cam->SetCameraBoolTrue();
    frames(1);
    EXPECT_NEAR(cam->x, 50, 1e-4);
}

TEST_F(Orbit, NoTouchFollowsTheMovingTarget) {
    const glm::vec3 before = offset();
    for (int i = 0; i < 10; ++i) {
        target->transform().setPosition(target->transform().position() + glm::vec3(0.5f, 0, 1));
        frames(1);
        EXPECT_NEAR(glm::length(offset() - before), 0, 1e-4);
    }
    EXPECT_NEAR(cam->x, 0, 1e-4);
    EXPECT_NEAR(cam->y, 30, 1e-4);
}

TEST_F(Orbit, PitchStopsAtItsLimitsAndYawNeverWraps) {
    input.hold(finger(0, TouchPhase::Moved, {10, 5}, false));
    frames(20);  // 20 x 12 degrees down: stops at -20
    EXPECT_NEAR(cam->y, -20, 1e-4);
    EXPECT_NEAR(cam->x, 1000, 1e-3);
    // This drag is worth +120 degrees a frame, so the first frame already runs from -20 past the
    // upper limit of 80.
    input.hold(finger(0, TouchPhase::Moved, {0, -50}, false));
    frames(3);
    EXPECT_NEAR(cam->y, 80, 1e-4);
    EXPECT_NEAR(glm::length(offset()), 10, 1e-4);
}

TEST_F(Orbit, WithoutTargetNothingMoves) {
    e.destroy(target);
    frames(1);
    const glm::vec3 at = camera->transform().position();
    const glm::quat facing = camera->transform().rotation();
    input.hold(finger(0, TouchPhase::Moved, {10, 5}, false));
    frames(5);
    EXPECT_NEAR(cam->x, 0, 1e-4);
    EXPECT_NEAR(cam->y, 30, 1e-4);
    EXPECT_NEAR(glm::length(camera->transform().position() - at), 0, 1e-6);
    EXPECT_TRUE(vehicle_testing::sameRotation(camera->transform().rotation(), facing));
}

TEST_F(Orbit, APoseTiltedUpIsClampedToTheTopLimit) {
    engine::GameObject* other = make("UpCamera");
    other->transform().setEulerAngles({-10, 40, 0});
    // The case depends on the tilt reading back as 350. That is less than a full turn, so it is
    // not wrapped, and the clamp brings it to 80.
    ASSERT_NEAR(other->transform().eulerAngles().x, 350, 1e-3);
    auto* up = other->addComponent<OrbitCam>();
    up->target = target;
    frames(1);
    EXPECT_NEAR(up->y, 80, 1e-4);
    EXPECT_NEAR(up->x, 40, 1e-3);
    EXPECT_NEAR(other->transform().eulerAngles().x, 80, 1e-3);
}

}  // namespace

namespace {

TEST_F(Orbit, FreezesTheRotationOfARigidBodyOnTheCamera) {
    engine::GameObject* other = make("BodyCamera");
    auto* body = other->addComponent<engine::Rigidbody>();
    // A constraint set beforehand shows that the camera adds the rotation freeze to the existing
    // ones and does not replace them.
    body->constraints = engine::RigidbodyConstraints::FreezePositionY;
    other->addComponent<OrbitCam>()->target = target;
    frames(1);
    EXPECT_TRUE(body->frozen(engine::RigidbodyConstraints::FreezeRotation));
    EXPECT_TRUE(body->frozen(engine::RigidbodyConstraints::FreezePositionY));
    EXPECT_FALSE(body->frozen(engine::RigidbodyConstraints::FreezePositionX));
}

}  // namespace
