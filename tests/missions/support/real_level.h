#pragma once
// The real gameplay scene, headless, with the real physics and vehicle
// package: a level as a player gets it, driven through the controls'
// script slot (as the autopilot drives) or the keyboard's.
#include <gtest/gtest.h>

#include <cmath>

#include "core/keys.h"
#include "engine/engine.h"
#include "engine/input/drive_controls.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/prefs.h"
#include "missions/mission_controller.h"
#include "platform/ads/local_ads.h"
#include "platform/vehicle/bullet_vehicle_package.h"
#include "platform/vehicle/vehicle_package.h"
#include "scenes/scenes.h"

namespace missions_test {

class RealLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Prefs::close();  // a fresh install in memory
        platform::ads::resetLocalAds();
        scenes::registerAll(e);
        platform::vehicle::installBulletVehicles(e);
        e.loadSceneNow(0);  // the splash: the ad service every later scene relies on
    }
    void TearDown() override {
        platform::vehicle::setVehiclePackage(nullptr);
        engine::Prefs::close();
    }
    /// Loads level `level` with vehicle `vehicle` and lets it settle on its wheels.
    MissionController& play(int level, int vehicle = 0) {
        engine::Prefs::setInt(keys::Level, level);
        engine::Prefs::setInt(keys::Vehicle, vehicle);
        e.loadSceneNow(2);
        seconds(1.5);
        auto* mc = e.findLive<MissionController>();
        EXPECT_NE(mc, nullptr);
        return *mc;
    }
    void seconds(double s) {
        for (long k = 0; k < std::lround(s * 60); ++k) e.frame(1.0 / 60.0);
    }
    engine::GameObject& car() { return e.findLive<MissionController>()->gameObject(); }
    engine::Rigidbody& body() { return *car().getComponent<engine::Rigidbody>(); }
    float speed() { return glm::dot(body().velocity, car().transform().forward()); }
    /// Heading about the vertical, degrees, growing as the vehicle turns right.
    float heading() {
        const glm::vec3 f = car().transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    static void controls(float steer, float throttle, float brake = 0,
                         engine::DriveControls::Source s = engine::DriveControls::Source::Script) {
        engine::DriveControls::set(s, {steer, throttle, brake});
    }
    /// Throttle that holds `want` m/s (as a driver's foot does).
    float holding(float want) { return std::clamp((want - speed()) * 0.8f, 0.0f, 1.0f); }

    engine::Engine e;
};

}  // namespace missions_test
