// The scene wiring of the moving parts: the lift lever's consumer, the cab
// steering wheel's link to the steering, and values files that cannot be used.
#include "scenes/moving_parts.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/input/drive_controls.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/services/log.h"
#include "support/assets_from.h"
#include "vehicle/orbit_cam.h"
#include "vehicle/rotate_car.h"
#include "vehicle/steering_wheel_rotation.h"
#include "vehicle/support/small_scene.h"
#include "vehicle/tractor_up_down.h"

using vehicle_testing::SmallScene;

namespace {

class LiftLever : public SmallScene {
  protected:
    LiftLever() {
        lever = make("Lever")->addComponent<engine::Slider>();
        lever->setRange(-20, 20);
        lift = make("Lift", {0, 0.2f, 0});
        drive = lift->addComponent<LiftDrive>();
        drive->Lever = lever;
        drive->speed = 0.05f;
        drive->deadZone = 5;
        drive->lowest = 0.2f;
        drive->highest = 1.2f;
        frames(1);
    }
    float height() const { return lift->transform().localPosition().y; }
    engine::Slider* lever = nullptr;
    engine::GameObject* lift = nullptr;
    LiftDrive* drive = nullptr;
};

TEST_F(LiftLever, TheLeverSetsTheSpeedAndTheEndsStopIt) {
    lever->setValue(10);
    frames(60);  // 10 x 0.05 m/s for a second
    EXPECT_NEAR(height(), 0.7f, 1e-4);
    frames(120);
    EXPECT_NEAR(height(), 1.2f, 1e-6);
    lever->setValue(-20);
    frames(30);
    EXPECT_NEAR(height(), 0.7f, 1e-4);
    frames(60);
    EXPECT_NEAR(height(), 0.2f, 1e-6);
}

TEST_F(LiftLever, TheSpringBacksLastStepHoldsTheLift) {
    lever->setValue(20);
    frames(30);
    const float raised = height();
    // Let go at 12: 7 moves it a little, 2 and then -3 (where the lever
    // stays) are inside the dead zone.
    lever->setValue(12);
    auto* spring = lever->gameObject().addComponent<TractorUpDown>();
    spring->SliderGame = lever;
    frames(1);
    spring->DecIncSlider();
    frames(60);
    EXPECT_FLOAT_EQ(lever->value(), -3);
    EXPECT_NEAR(height(), raised + 12 * 0.05f / 60 + 7 * 0.05f * 0.1f, 1e-3);
}

// Wheel models roll with the vehicle's speed (the top of each wheel moves
// the way the vehicle goes, the left ones modelled facing out too), by
// distance / radius, and the front ones show their collider's steering.
TEST_F(SmallScene, WheelModelsRollWithTheSpeedAndShowTheSteering) {
    auto* car = make("Car");
    auto* body = car->addComponent<engine::Rigidbody>();
    auto* right = make("WheelFR", {0.9f, 0.4f, 1.2f}, car);
    auto* left = make("WheelFL", {-0.9f, 0.4f, 1.2f}, car);
    left->transform().setLocalEulerAngles({0, 180, 0});  // facing out
    auto* steer =
        make("ColliderFL", {-0.9f, 0.4f, 1.2f}, car)->addComponent<engine::WheelCollider>();
    auto* spin = car->addComponent<WheelSpin>();
    spin->wheels.push_back({right, nullptr, 0.4f, right->transform().localRotation()});
    spin->wheels.push_back({left, steer, 0.4f, left->transform().localRotation()});
    const glm::quat leftRest = left->transform().localRotation();

    // The top of a wheel, in the vehicle's frame.
    auto top = [&](engine::GameObject* w) {
        return w->transform().localRotation() * glm::vec3(0, 0.4f, 0);
    };
    for (float v : {2.0f, -2.0f}) {
        SCOPED_TRACE(v);
        body->velocity = {0, 0, v};
        frames(6);  // 0.2 m: half a radian
        for (auto* w : {right, left}) {
            EXPECT_NEAR(top(w).z, 0.4f * std::sin(0.5f) * (v > 0 ? 1 : -1), 1e-3f) << w->name;
            EXPECT_NEAR(glm::length(top(w)), 0.4f, 1e-5f);
        }
        frames(6);  // and back where they were
        body->velocity = {0, 0, -v};
        frames(12);
        EXPECT_TRUE(
            vehicle_testing::sameRotation(left->transform().localRotation(), leftRest, 1e-3f));
    }
    // Standing, the front wheel points where its collider steers.
    body->velocity = {};
    steer->steerAngle = 20;
    frames(1);
    const glm::vec3 axle = left->transform().localRotation() * glm::vec3(1, 0, 0);
    const glm::vec3 restAxle = leftRest * glm::vec3(1, 0, 0);
    EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(glm::dot(axle, restAxle), -1.0f, 1.0f))), 20,
                0.01f);
    EXPECT_NEAR(axle.y, 0, 1e-5f);
    EXPECT_GT(axle.z, 0) << "turned right, the left wheel's outward axle swings forward";
}

TEST_F(SmallScene, TheCabSteeringWheelFollowsTheSteering) {
    auto* wheel = make("CabSteeringWheel");
    wheel->transform().setEulerAngles({40, 0, 0});
    auto* link = wheel->addComponent<SteeringLink>();
    auto* pose = wheel->addComponent<SteeringWheelRotation>();
    link->Wheel = pose;
    link->lockDegrees = 270;
    engine::DriveControls::set(engine::DriveControls::Source::Script, {0.5f, 0, 0});
    frames(1);
    engine::DriveControls::clearAll();
    EXPECT_FLOAT_EQ(pose->steeringWheelRotationAmount, 135);
    EXPECT_NEAR(wheel->transform().eulerAngles().z, 225, 1e-3);
    EXPECT_NEAR(wheel->transform().eulerAngles().x, 40, 1e-3);
    frames(1);
    EXPECT_NEAR(wheel->transform().eulerAngles().z, 0, 1e-3);
}

class BadValues : public SmallScene {
  protected:
    BadValues() {
        dir =
            std::filesystem::temp_directory_path() / ("moving-parts-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "vehicle");
        assets.emplace(dir);
        sink = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) errors.emplace_back(line);
        });
    }
    ~BadValues() override {
        engine::Log::removeSink(sink);
        assets.reset();
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& text) {
        std::ofstream(dir / "vehicle" / "moving_parts.json") << text;
    }
    /// Places the garage's parts in a small showroom; returns how many parts came.
    std::size_t placeGarage() {
        auto* room = make("Showroom");
        auto* cam = make("Camera");
        auto* model = make("Model", {}, room);
        scenes::moving_parts::placeInGarage(*e.scene(), room, cam, {model});
        return e.all<RotateCar>().size() + e.all<OrbitCam>().size();
    }
    std::filesystem::path dir;
    std::optional<test_support::AssetsFrom> assets;
    int sink = 0;
    std::vector<std::string> errors;
};

TEST_F(BadValues, AFileThatCannotBeUsedLeavesThePartsOutWithOneError) {
    const char* files[] = {
        "",                                                    // missing or empty
        "{ not json",                                          // not JSON
        R"({"garage": {"turntable": {"position": [0, 0]}}})",  // a short vector
        R"({"garage": {"turntable": {"position": [0, 0, 0], "scale": [1, 1, 1]},
            "orbit": {"target": [0, 1, 0], "distance": -2, "xSpeed": 1, "ySpeed": 1,
                      "yMinLimit": 0, "yMaxLimit": 10}}})",    // a radius below 0
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        errors.clear();
        write(text);
        EXPECT_EQ(placeGarage(), 0u);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("vehicle/moving_parts.json"), std::string::npos) << errors[0];
    }
}

TEST_F(BadValues, AGoodFilePlacesTheGarageParts) {
    write(R"({"garage": {"turntable": {"position": [0, 0, 0], "scale": [4, 1, 4]},
              "orbit": {"target": [0, 1, 0], "distance": 6, "xSpeed": 20, "ySpeed": 10,
                        "yMinLimit": 5, "yMaxLimit": 40}}})");
    EXPECT_EQ(placeGarage(), 3u);  // the turntable, the model, the orbit camera
    EXPECT_TRUE(errors.empty());
    OrbitCam* cam = e.all<OrbitCam>().front();
    EXPECT_FLOAT_EQ(cam->distance, 6);
    EXPECT_FLOAT_EQ(cam->yMinLimit, 5);
    ASSERT_TRUE(cam->target);
    EXPECT_EQ(cam->target->name, "OrbitTarget");
}

}  // namespace
