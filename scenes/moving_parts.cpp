#include "scenes/moving_parts.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

#include "engine/render/material.h"
#include "engine/render/meshes.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"
#include "vehicle/orbit_cam.h"
#include "vehicle/rotate_car.h"

namespace scenes::moving_parts {
namespace {

using engine::GameObject;
using json = nlohmann::json;

constexpr const char* kValuesFile = "vehicle/moving_parts.json";

glm::vec3 vec3(const json& j) {
    if (!j.is_array() || j.size() != 3)
        throw std::runtime_error("expected [x, y, z], got " + j.dump());
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

/// The section of the values file, or nullopt (with one error line) when the
/// file or the section cannot be used.
std::optional<json> section(const char* name) {
    const auto text = engine::readAsset(kValuesFile);
    if (!text) {
        engine::Log::error(std::string("Cannot read assets/") + kValuesFile + "; no moving parts");
        return std::nullopt;
    }
    try {
        return json::parse(*text).at(name);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("assets/") + kValuesFile + ": " + e.what() +
                           "; no moving parts");
        return std::nullopt;
    }
}

GameObject* meshObject(engine::Scene& s, const std::string& name, GameObject* parent,
                       std::string_view mesh, glm::vec3 pos, glm::vec3 scale) {
    auto* o = s.create(name, parent);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalScale(scale);
    o->addComponent<engine::Renderer>()->mesh = std::string(mesh);
    return o;
}

struct Orbit {
    glm::vec3 target{0};
    float distance = 10, xSpeed = 250, ySpeed = 120, yMinLimit = -20, yMaxLimit = 80;

    static Orbit read(const json& j) {
        Orbit o;
        o.target = vec3(j.at("target"));
        o.distance = j.at("distance").get<float>();
        o.xSpeed = j.at("xSpeed").get<float>();
        o.ySpeed = j.at("ySpeed").get<float>();
        o.yMinLimit = j.at("yMinLimit").get<float>();
        o.yMaxLimit = j.at("yMaxLimit").get<float>();
        if (o.distance <= 0) throw std::runtime_error("orbit distance must be positive");
        if (o.yMinLimit > o.yMaxLimit)
            throw std::runtime_error("orbit yMinLimit is above yMaxLimit");
        return o;
    }
    void applyTo(OrbitCam& cam, GameObject* around) const {
        cam.distance = distance;
        cam.xSpeed = xSpeed;
        cam.ySpeed = ySpeed;
        cam.yMinLimit = yMinLimit;
        cam.yMaxLimit = yMaxLimit;
        cam.target = around;
    }
};

}  // namespace

void placeInGarage(engine::Scene& scene, GameObject* showroom, GameObject* camera,
                   const std::vector<GameObject*>& models) {
    const auto v = section("garage");
    if (!v || !showroom) return;
    try {
        // Everything is read before the scene changes, so a bad file adds nothing.
        const json& table = v->at("turntable");
        const glm::vec3 tablePos = vec3(table.at("position"));
        const glm::vec3 tableScale = vec3(table.at("scale"));
        const Orbit orbit = Orbit::read(v->at("orbit"));

        auto* podium =
            meshObject(scene, "Turntable", showroom, engine::meshes::Podium, tablePos, tableScale);
        podium->addComponent<RotateCar>();
        for (GameObject* m : models)
            if (m) m->addComponent<RotateCar>();

        if (!camera) return;
        auto* target = scene.create("OrbitTarget", showroom);
        target->transform().setLocalPosition(orbit.target);
        orbit.applyTo(*camera->addComponent<OrbitCam>(), target);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("assets/") + kValuesFile + " garage: " + e.what() +
                           "; no moving parts");
    }
}

}  // namespace scenes::moving_parts
