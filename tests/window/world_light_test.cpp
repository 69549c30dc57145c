// The world's light, from the pixels the window draws: textures are read as
// sRGB, light adds up in linear terms and the sum goes back to sRGB once; a
// model part's metallic-roughness surface and its glow are honoured; what
// stands in the sun's way casts a shadow, and the shadow map's square moves
// only in whole texels.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/gl/shadow_map.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/render/meshes.h"
#include "engine/window/screen.h"
#include "engine/window/window.h"
#include "window/support/display.h"

namespace {

constexpr glm::ivec2 kSize{64, 64};

std::shared_ptr<const engine::Texture> flat(int grey) {
    auto p = std::make_shared<engine::Picture>();
    p->width = p->height = 4;
    p->rgba.assign(64, static_cast<std::uint8_t>(grey));
    for (std::size_t i = 3; i < p->rgba.size(); i += 4) p->rgba[i] = 255;
    auto t = std::make_shared<engine::Texture>();
    t->name = "grey" + std::to_string(grey);
    t->picture = std::shared_ptr<const engine::Picture>(p);
    return t;
}

// A plane filling the view of a camera straight above it, in a scene whose
// light the case sets.
struct Case {
    const char* what;
    int texture;         // sRGB grey of the plane's picture
    float ambient, sun;  // sRGB greys of the ambient light and the sun
    const char* mesh;    // the plane, or a copy with a model's surface
    int want;            // sRGB grey expected in the middle of the picture
    int tolerance;
    bool wall = false;  // a wall beside the view, in the way of a sun from the side
};

class WorldLight : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (!window_test::haveDisplay(&why)) GTEST_SKIP() << "no display: " << why;
        window_ = window_test::hiddenWindow();
        screen_ = std::make_unique<engine::window::Screen>(*window_);
        defineSurfaces();
    }

    static void defineSurfaces() {
        auto plane = engine::buildMesh(engine::meshes::Plane);
        auto with = [&](const char* name, float metallic, float roughness, glm::vec3 glow) {
            engine::MeshData m = *plane;
            auto s = std::make_shared<engine::Surface>();
            s->metallic = metallic;
            s->roughness = roughness;
            s->emissive = glow;
            m.parts[0].surface = s;
            m.linearColors = true;
            engine::defineMesh(name, std::move(m));
        };
        with("light_test_metal", 1, 0.3f, glm::vec3(0));
        with("light_test_glow", 0, 1, glm::vec3(0.5f));
    }

    int middleGrey(const Case& c) {
        engine::Engine e;
        e.registerScene(0, "Light", [&](engine::Scene&) {
            auto* env = e.create("Environment")->addComponent<engine::Environment>();
            env->ambientColor = env->skyColor = env->horizonColor = glm::vec3(c.ambient);
            env->sunColor = glm::vec3(c.sun);
            env->sunIntensity = 1;
            env->sunDirection = sunDirection_;
            env->fog = false;
            auto* cam = e.create("Camera");
            cam->transform().setLocalPosition({0, 3, 0});
            cam->transform().setLocalEulerAngles({90, 0, 0});
            cam->addComponent<engine::Camera>();
            auto* plane = e.create("Plane");
            plane->transform().setLocalScale({40, 1, 40});
            auto* r = plane->addComponent<engine::Renderer>();
            r->mesh = c.mesh;
            auto m = std::make_shared<engine::Material>();
            m->mainTexture = flat(c.texture);
            r->materials.push_back(m);
            if (c.wall) {
                auto* wall = e.create("Wall");
                wall->transform().setLocalPosition({-1.5f, 1.5f, 0});
                wall->transform().setLocalScale({0.5f, 3, 6});
                wall->addComponent<engine::Renderer>()->mesh = engine::meshes::Box;
            }
        });
        e.loadSceneNow(0);
        e.frame(1.0 / 60.0);
        engine::window::Offscreen target(kSize.x, kSize.y);
        target.bind();
        screen_->draw(kSize, 1.0, 1.0f / 60.0f, nullptr);
        target.unbind();
        const auto pic = target.readPixels();
        return static_cast<int>(window_test::colourAt(*pic, glm::vec2(kSize) * 0.5f).g * 255 +
                                0.5f);
    }

    /// A new screen with or without sun shadows.
    void shadows(bool on) {
        setenv("TRACTOR_SHADOWS", on ? "1" : "0", 1);
        screen_ = std::make_unique<engine::window::Screen>(*window_);
        unsetenv("TRACTOR_SHADOWS");
    }

    glm::vec3 sunDirection_{0, -1, 0};  // straight down
    std::unique_ptr<engine::window::Window> window_;
    std::unique_ptr<engine::window::Screen> screen_;
};

TEST_F(WorldLight, TexturesLightAndGlowAddUpInLinearTerms) {
    const float half = 128 / 255.0f;
    const Case cases[] = {
        // Under white light a picture comes out as it went in (read as sRGB,
        // written as sRGB): 187 if it were not decoded, 55 if not encoded.
        {"a mid-grey picture in white light", 128, 1, 0, "plane", 128, 6},
        // Two halves of light: 0.216 + 0.216 linear is sRGB 176 (255 if
        // added as sRGB values).
        {"ambient and sun of mid grey", 255, half, half, "plane", 176, 8},
        // A glow of 0.5 linear on black: sRGB 188, whatever the light.
        {"a model's glow on black", 0, 1, 1, "light_test_glow", 188, 8},
    };
    for (const Case& c : cases) EXPECT_NEAR(middleGrey(c), c.want, c.tolerance) << c.what;
}

TEST_F(WorldLight, AMetalPartIsNotLitAsMatte) {
    // A metal takes no diffuse light: under a sun from the side (its
    // highlight out of view) its plane shows the dim sky it mirrors, far
    // darker than the matte one.
    sunDirection_ = {1, -1, 0};
    const Case matte{"matte", 200, 0.2f, 1, "plane", 0, 0};
    const Case metal{"metal", 200, 0.2f, 1, "light_test_metal", 0, 0};
    EXPECT_LT(middleGrey(metal) + 40, middleGrey(matte));
}

TEST_F(WorldLight, AWallInTheSunsWayShadowsTheGround) {
    // The sun slants in from the side over a wall out of view; the ground
    // in the middle lies in its shadow, lit by the ambient light alone.
    sunDirection_ = {1, -1, 0};
    const Case c{"wall", 255, 0.3f, 1, "plane", 0, 0, true};
    shadows(false);
    const int open = middleGrey(c);
    shadows(true);
    const int shaded = middleGrey(c);
    EXPECT_LT(shaded + 60, open);
    const Case noWall{"no wall", 255, 0.3f, 1, "plane", 0, 0, false};
    EXPECT_NEAR(middleGrey(noWall), open, 3) << "the ground shadows itself";
}

TEST(SunShadowMap, TheSquareMovesInWholeTexelsAndTurnsOnlyWithTheSun) {
    const glm::vec3 sun{-0.35f, -0.8f, 0.45f};
    const float metres = 60;
    const int texels = 1024;
    const float texel = metres / texels;
    const glm::vec3 focus{12.3f, 0.4f, -7.9f};
    const glm::mat4 a = engine::gl::sunViewProj(focus, sun, metres, texels);
    // Where a world point falls in the map, in texels.
    auto at = [&](const glm::mat4& m, glm::vec3 p) {
        const glm::vec4 c = m * glm::vec4(p, 1);
        return glm::vec2(c) * 0.5f * static_cast<float>(texels);
    };
    const glm::vec3 post{10, 2, -5};
    // Driving along: every step moves the map under a point by a whole
    // number of texels (or not at all), so shadow edges do not crawl.
    for (float step : {0.01f, 0.2f * texel, 0.37f, 1.9f, 7.77f}) {
        const glm::mat4 b =
            engine::gl::sunViewProj(focus + glm::vec3(step, 0, step * 0.6f), sun, metres, texels);
        const glm::vec2 moved = at(b, post) - at(a, post);
        EXPECT_NEAR(moved.x, std::round(moved.x), 0.02f) << step;
        EXPECT_NEAR(moved.y, std::round(moved.y), 0.02f) << step;
    }
    // The focus is inside the square, the square a texel from where it was
    // after a small step, and a point above the focus in the map too.
    const glm::vec4 f = a * glm::vec4(focus, 1);
    EXPECT_LT(std::abs(f.x), 0.01f);
    EXPECT_LT(std::abs(f.y), 0.01f);
    EXPECT_GT(f.z, -1);
    EXPECT_LT(f.z, 1);
    const glm::vec4 roof = a * glm::vec4(focus + glm::vec3(0, 30, 0), 1);
    EXPECT_GT(roof.z, -1) << "a silo's top is not cut off";
}

}  // namespace
