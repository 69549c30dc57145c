// The world renderer draws the copies of one mesh part that share a
// material in one call, each copy where its own object stands, a model far
// off in its lighter form, and leaves out what the camera cannot see and
// what the sun's shadow map does not cover.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/gl/scene_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/render/meshes.h"
#include "engine/window/window.h"
#include "window/support/display.h"

namespace {

using engine::GameObject;

constexpr glm::ivec2 kSize{320, 180};

class SceneRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (!window_test::haveDisplay(&why)) GTEST_SKIP() << "no display: " << why;
        window_ = window_test::hiddenWindow();
        renderer_ = std::make_unique<engine::gl::SceneRenderer>();
        GameObject* eye = e_.create("Camera");
        camera_ = eye->addComponent<engine::Camera>();
        camera_->clear = engine::Camera::Clear::SolidColor;
        camera_->backgroundColor = glm::vec3(0);
        camera_->fog = false;
        eye->transform().setPosition({0, 0, -10});  // looking along +z
    }

    GameObject* box(glm::vec3 at, std::shared_ptr<engine::Material> paint, float scale,
                    float yawDegrees) {
        GameObject* o = e_.create("Box");
        o->transform().setPosition(at);
        o->transform().setLocalScale(glm::vec3(scale));
        o->transform().setLocalEulerAngles({0, yawDegrees, 0});
        auto* r = o->addComponent<engine::Renderer>();
        r->mesh = std::string(engine::meshes::Box);
        r->materials = {std::move(paint)};
        return o;
    }

    engine::gl::FrameStats draw(std::shared_ptr<engine::Picture>* picture) {
        e_.frame(1.0 / 60.0);
        engine::window::Offscreen target(kSize.x, kSize.y);
        target.bind();
        const auto st = renderer_->draw(kSize, 0.0);
        target.unbind();
        *picture = target.readPixels();
        return st;
    }

    /// Where a world point lands on the picture (pixels, y up).
    glm::vec2 onScreen(glm::vec3 p) const {
        const float aspect = static_cast<float>(kSize.x) / kSize.y;
        const glm::vec4 c = camera_->projection(aspect) * camera_->view() * glm::vec4(p, 1);
        const glm::vec2 ndc = glm::vec2(c) / c.w;
        return (ndc * 0.5f + 0.5f) * glm::vec2(kSize);
    }

    static std::shared_ptr<engine::Material> paint(glm::vec3 colour) {
        auto m = std::make_shared<engine::Material>();
        m->color = colour;
        return m;
    }

    engine::Engine e_;
    std::unique_ptr<engine::window::Window> window_;
    std::unique_ptr<engine::gl::SceneRenderer> renderer_;
    engine::Camera* camera_ = nullptr;
};

TEST_F(SceneRendererTest, CopiesOfAPartShareADrawAndEachStandsWhereItsObjectIs) {
    const auto red = paint({1, 0, 0}), blue = paint({0, 0, 1});
    struct Copy {
        glm::vec3 at;
        bool red;
        float scale, yaw;
    };
    // Sizes and turns differ, so a copy drawn with another copy's matrix shows.
    const std::vector<Copy> copies = {
        {{-4, 0, 0}, true, 1.0f, 0},     {{-2, 1.5f, 0}, true, 1.4f, 30},
        {{0, -1.5f, 0}, true, 0.8f, 60}, {{2, 1.5f, 0}, true, 1.2f, 15},
        {{4, 0, 0}, false, 1.0f, 45},    {{0, 1.5f, 2}, false, 1.1f, 0},
    };
    for (const Copy& c : copies) box(c.at, c.red ? red : blue, c.scale, c.yaw);
    box({0, 0, -20}, red, 1, 0);   // behind the camera
    box({0, 0, 2000}, red, 1, 0);  // beyond the far plane

    std::shared_ptr<engine::Picture> picture;
    const auto st = draw(&picture);
    const auto mesh = engine::buildMesh(engine::meshes::Box);
    int parts = 0;
    for (const auto& p : mesh->parts) parts += p.count > 0 ? 1 : 0;
    // One draw per part and paint, however many copies; the two out of sight add nothing.
    EXPECT_EQ(st.drawCalls, 2 * parts);
    EXPECT_EQ(st.triangles, copies.size() * mesh->triangleCount());

    for (const Copy& c : copies) {
        const glm::vec3 seen = window_test::colourAt(*picture, onScreen(c.at));
        const float mine = c.red ? seen.r : seen.b, other = c.red ? seen.b : seen.r;
        EXPECT_GT(mine, 0.2f) << "the copy at " << c.at.x << ", " << c.at.y << " is missing";
        EXPECT_LT(other, 0.05f) << "the copy at " << c.at.x << ", " << c.at.y
                                << " has the other paint";
    }
    // Between the copies only the background shows.
    for (glm::vec3 gap : {glm::vec3(-3, 0, 0), glm::vec3(3, -1.5f, 0), glm::vec3(-1, -1.5f, 0)}) {
        const glm::vec3 seen = window_test::colourAt(*picture, onScreen(gap));
        EXPECT_LT(seen.r + seen.g + seen.b, 0.05f)
            << "something drawn at " << gap.x << ", " << gap.y;
    }
}

}  // namespace

// The sky is drawn after the opaque world, behind it: it fills what nothing
// covers and never paints over a mesh, near or at the far end of the view.
TEST_F(SceneRendererTest, SkyFillsOnlyWhatNothingCovers) {
    camera_->clear = engine::Camera::Clear::Sky;
    const auto red = paint({1, 0, 0});
    box({-2, 0, 0}, red, 1, 0);
    box({300, 0, 940}, red, 100, 0);  // its face 900 m away, near the far plane
    std::shared_ptr<engine::Picture> picture;
    const auto st = draw(&picture);
    EXPECT_EQ(st.drawCalls, 2);  // the boxes' one run, the sky
    for (glm::vec3 at : {glm::vec3(-2, 0, 0), glm::vec3(300, 0, 940)}) {
        const glm::vec3 seen = window_test::colourAt(*picture, onScreen(at));
        EXPECT_GT(seen.r, 0.2f) << "the sky covers the box at " << at.z << " m";
        EXPECT_LT(seen.b, 0.05f) << "the sky covers the box at " << at.z << " m";
    }
    const glm::vec3 corner = window_test::colourAt(*picture, {4, kSize.y - 4.0f});
    EXPECT_GT(corner.b, 0.3f) << "no sky where nothing stands";
}

// The sun's shadow pass draws the copies of a part in one call too.
TEST_F(SceneRendererTest, TheShadowPassDrawsCopiesInOneCall) {
    setenv("TRACTOR_SHADOWS", "1", 1);
    renderer_ = std::make_unique<engine::gl::SceneRenderer>();
    unsetenv("TRACTOR_SHADOWS");
    const auto red = paint({1, 0, 0});
    for (int k = 0; k < 5; ++k) box({-4.0f + 2.0f * k, 0, 0}, red, 1, 0);
    std::shared_ptr<engine::Picture> picture;
    const auto st = draw(&picture);
    const auto mesh = engine::buildMesh(engine::meshes::Box);
    int parts = 0;
    for (const auto& p : mesh->parts) parts += p.count > 0 ? 1 : 0;
    EXPECT_EQ(st.drawCalls, 2 * parts);  // a run in the shadow map, a run lit
    for (int k = 0; k < 5; ++k)
        EXPECT_GT(window_test::colourAt(*picture, onScreen({-4.0f + 2.0f * k, 0, 0})).r, 0.2f);
}

namespace {

int partsDrawn(std::string_view mesh) {
    int parts = 0;
    for (const auto& p : engine::buildMesh(mesh)->parts) parts += p.count > 0 ? 1 : 0;
    return parts;
}

// A model small on screen is drawn in its lighter form, one near in full.
TEST_F(SceneRendererTest, AFarModelIsDrawnInItsLighterForm) {
    const auto full = engine::buildMesh(engine::meshes::Wheel);
    const auto light = engine::buildLighterMesh(engine::meshes::Wheel);
    ASSERT_TRUE(light);
    for (float z : {-6.0f, 30.0f}) {  // 4 m from the camera, and 40 m
        GameObject* o = e_.create("Wheel");
        o->transform().setPosition({0, 0, z});
        o->addComponent<engine::Renderer>()->mesh = std::string(engine::meshes::Wheel);
    }
    std::shared_ptr<engine::Picture> picture;
    const auto st = draw(&picture);
    EXPECT_EQ(st.triangles, full->triangleCount() + light->triangleCount());
    EXPECT_EQ(st.drawCalls, 2 * partsDrawn(engine::meshes::Wheel));
}

// The shadow map covers a square of ground round the view; what stands
// outside it casts nothing there, and is not drawn into it.
TEST_F(SceneRendererTest, TheShadowPassLeavesOutWhatStandsOutsideItsSquare) {
    setenv("TRACTOR_SHADOWS", "1", 1);
    renderer_ = std::make_unique<engine::gl::SceneRenderer>();
    unsetenv("TRACTOR_SHADOWS");
    box({0, 0, 0}, paint({1, 0, 0}), 1, 0);
    GameObject* far = e_.create("Ball");
    far->transform().setPosition({0, 0, 400});  // in view, 400 m off
    far->transform().setLocalScale(glm::vec3(20));
    far->addComponent<engine::Renderer>()->mesh = std::string(engine::meshes::Sphere);
    std::shared_ptr<engine::Picture> picture;
    const auto st = draw(&picture);
    const int box = partsDrawn(engine::meshes::Box), ball = partsDrawn(engine::meshes::Sphere);
    EXPECT_EQ(st.drawCalls, 2 * box + ball);  // the box lit and in the map; the ball lit only
    EXPECT_GT(window_test::colourAt(*picture, onScreen({0, 0, 400})).r, 0.2f)
        << "the far ball is not drawn";
}

}  // namespace
