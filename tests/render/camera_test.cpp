// Which camera draws, and where it looks.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/render/environment.h"

namespace {

// Checks the rendering state through a real engine, without drawing a frame: which camera the
// static Camera::active() picks, where that camera's matrices send known world points, and how
// rain and dusk change an Environment's values. SetUp loads an empty scene first, so the cameras
// and environments in play are the ones a test creates. googletest builds a new fixture, and with
// it a new Engine, for each test, so nothing is carried over between them.
class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e.registerScene(0, "Cameras", [](engine::Scene&) {});
        e.loadSceneNow(0);
    }
    engine::Camera* camera(const char* name, float depth) {
        auto* c = e.create(name)->addComponent<engine::Camera>();
        c->depth = depth;
        return c;
    }
    engine::Engine e;
};

TEST_F(CameraTest, TheEnabledCameraOnAShownObjectWithTheHighestDepthDraws) {
    EXPECT_EQ(engine::Camera::active(), nullptr);
    auto* chase = camera("DriveCamera", 0);
    auto* fixed = camera("Camera1", 1);
    fixed->gameObject().setActive(false);
    EXPECT_EQ(engine::Camera::active(), chase);
    fixed->gameObject().setActive(true);  // the camera button shows a fixed camera
    EXPECT_EQ(engine::Camera::active(), fixed);
    // Here the object stays shown and just the component is off, the other way for a camera to
    // drop out.
    fixed->setEnabled(false);
    EXPECT_EQ(engine::Camera::active(), chase);
    // Same depth as chase but created later; fixed is still disabled, so the choice is between
    // these two.
    auto* tie = camera("Tie", 0);
    EXPECT_EQ(engine::Camera::active(), chase) << "ties go to the first in object order";
    (void)tie;
}

TEST_F(CameraTest, ACameraLooksAlongItsForwardAxis) {
    auto* c = camera("Cam", 0);
    c->transform().setPosition({10, 2, 0});
    c->transform().setEulerAngles({0, 90, 0});  // turned to face +x
    const glm::mat4 vp = c->projection(16.0f / 9.0f) * c->view();
    // Divides by w, so results are in normalised device coordinates. That holds for points in
    // front of the camera only; the point behind is therefore tested on its undivided w.
    auto clip = [&](glm::vec3 p) {
        const glm::vec4 q = vp * glm::vec4(p, 1);
        return glm::vec3(q) / q.w;
    };
    const glm::vec3 ahead = clip({20, 2, 0});
    EXPECT_NEAR(ahead.x, 0, 1e-4f);
    EXPECT_NEAR(ahead.y, 0, 1e-4f);
    EXPECT_GT(ahead.z, -1);
    EXPECT_LT(ahead.z, 1);
    const glm::vec4 behind = vp * glm::vec4(0, 2, 0, 1);
    EXPECT_LT(behind.w, 0) << "a point behind the camera is not in view";
    // Facing +x, the world's -z is on the camera's right (left-handed, y up).
    EXPECT_GT(clip({20, 2, -3}).x, 0);
    EXPECT_GT(clip({20, 4, 0}).y, 0);
}

TEST_F(CameraTest, RainAndDuskDarkenTheDefaultDay) {
    auto* env = e.create("Env")->addComponent<engine::Environment>();
    EXPECT_EQ(engine::Environment::active(), env);
    const float sun = env->sunIntensity, fogEnd = env->fogEnd;
    env->makeRainy();
    EXPECT_LT(env->sunIntensity, sun);
    EXPECT_LT(env->fogEnd, fogEnd);
    EXPECT_TRUE(env->fog);
    // Read after the rain, so dusk has to take blue out of an already rainy sky.
    const glm::vec3 sky = env->skyColor;
    env->makeDusk(1);
    EXPECT_LT(env->skyColor.b, sky.b);
}

TEST_F(CameraTest, RainTakesItsLookFromTheScene) {
    auto* env = e.create("Env")->addComponent<engine::Environment>();
    env->fogStart = 100;
    env->fogEnd = 500;
    engine::Overcast look;
    look.sunLeft = 0.2f;
    look.skyHueKept = 0;  // a grey sky
    look.fogStart = 10;
    look.fogEnd = 90;
    const float sun = env->sunIntensity;
    env->makeRainy(look);
    EXPECT_NEAR(env->sunIntensity, sun * 0.2f, 1e-5f);
    EXPECT_NEAR(env->skyColor.r, env->skyColor.b, 1e-5f);
    EXPECT_EQ(env->fogColor, env->horizonColor) << "the fog is the horizon's grey";
    EXPECT_EQ(env->fogStart, 10);
    EXPECT_EQ(env->fogEnd, 90);
    // A nearer fog of the hour's own stays; the fog never ends before it starts.
    env->fogStart = 5;
    env->fogEnd = 8;
    // An inverted range on purpose: 40 to 20. The scene's 5 to 8 is nearer at both ends, so
    // neither value may move.
    look.fogStart = 40;
    look.fogEnd = 20;
    env->makeRainy(look);
    EXPECT_EQ(env->fogStart, 5);
    EXPECT_EQ(env->fogEnd, 8);
    // Now both ends lie farther off than the look's. Copying 40 and 20 as they are would end the
    // fog before it starts.
    env->fogStart = 50;
    env->fogEnd = 600;
    env->makeRainy(look);
    EXPECT_GT(env->fogEnd, env->fogStart);
}

}  // namespace
