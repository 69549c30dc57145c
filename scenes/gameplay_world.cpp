// The gameplay scene's world: light, ground, rain and the 14 level roots with
// their routes (checkpoints in driving order under "CheckPoints", the "P1"
// object the arrow points at first, end points, parking bays, finish and
// on-site volumes) and their scenery.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_shape.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/render/meshes.h"
#include "engine/render/particles.h"
#include "engine/render/textures.h"
#include "missions/level_fail.h"
#include "missions/passanger.h"
#include "missions/rain_sky.h"
#include "scenes/gameplay_build.h"
#include "scenes/widget_kit.h"
#include "vehicle/anim_control.h"
#include "vehicle/check.h"

namespace scenes::gameplay {
namespace {

using engine::GameObject;

using kit::material;

float headingTowards(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 d = to - from;
    if (d.x == 0 && d.z == 0) return 0;
    return glm::degrees(std::atan2(d.x, d.z));
}

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

struct StopLook {
    const char* name;
    const char* tag;
    std::string_view mesh;
    glm::vec3 color;
    glm::vec3 size, center;
};

StopLook lookOf(RoutePoint::Kind kind) {
    using K = RoutePoint::Kind;
    namespace m = engine::meshes;
    switch (kind) {
        case K::Checkpoint2:
            return {"Gate",    "CheckPoint2", m::CheckpointRing, {0.3f, 0.7f, 1.0f},
                    {6, 6, 2}, {0, 3, 0}};
        case K::Parking:
            return {"ParkingBay", "Bus_Park", m::ParkingBay, {1, 1, 1}, {4, 3, 7}, {0, 1.5f, 0}};
        case K::End:
            return {"EndPoint", "EndPoint", m::FinishMarker, {1, 1, 1}, {8, 6, 3}, {0, 3, 0}};
        case K::Completing:
            return {"Completing", "comleting", m::FinishMarker, {1, 1, 1}, {8, 6, 3}, {0, 3, 0}};
        case K::Checkpoint:
            break;
    }
    return {"CheckPoint",       "CheckPoints", m::CheckpointRing,
            {1.0f, 0.8f, 0.2f}, {6, 6, 2},     {0, 3, 0}};
}

}  // namespace

GameObject* Builder::thing(const Thing& t, GameObject* parent) {
    auto* o = s_.create(t.name, parent);
    o->tag = t.tag;
    o->transform().setLocalPosition(t.at.position);
    o->transform().setLocalEulerAngles(t.at.rotation);
    o->transform().setLocalScale(t.scale);
    if (!t.mesh.empty()) {
        auto* r = o->addComponent<engine::Renderer>();
        r->mesh = t.mesh;
        r->materials.push_back(material(t.name, t.color, t.texture));
    }
    if (t.collider == Thing::Body::None && !t.mesh.empty() &&
        std::find(v_.obstacles.begin(), v_.obstacles.end(), t.mesh) != v_.obstacles.end()) {
        // Solid scenery: shaped by its mesh, boxed by the mesh's bounds.
        if (auto mesh = engine::buildMesh(t.mesh)) {
            auto* c = o->addComponent<engine::Collider>();
            c->size = mesh->boundsMax - mesh->boundsMin;
            c->center = 0.5f * (mesh->boundsMax + mesh->boundsMin);
            o->addComponent<engine::ColliderShape>()->kind = engine::ColliderShape::Kind::Mesh;
        }
    }
    if (t.collider != Thing::Body::None) {
        auto* c = o->addComponent<engine::Collider>();
        c->isTrigger = t.collider == Thing::Body::Trigger;
        c->size = t.size;
        c->center = t.center;
    }
    for (const auto& name : t.components) {
        if (name == "LevelFail") o->addComponent<LevelFail>();
        if (name == "Passanger") {
            o->addComponent<engine::Animator>()->setFloat("pess", t.pess);
            o->addComponent<Passanger>();
        }
    }
    o->setActive(t.active);
    return o;
}

GameObject* Builder::marker(const std::string& name, GameObject* parent, const Placement& at) {
    auto* o = s_.create(name, parent);
    o->transform().setLocalPosition(at.position);
    o->transform().setLocalEulerAngles(at.rotation);
    return o;
}

void Builder::buildEnvironment() {
    s_.create("Environment")->addComponent<engine::Environment>();

    Thing ground;
    ground.name = "Terrain";
    ground.mesh = engine::meshes::Ground;
    ground.texture = v_.terrainLayers.empty() ? std::string() : v_.terrainLayers[0];
    ground.scale = {v_.terrainSize.x, 1, v_.terrainSize.y};
    ground.collider = Thing::Body::Solid;
    ground.size = {1, 0.1f, 1};
    ground.center = {0, -0.05f, 0};
    auto* terrainObject = thing(ground, nullptr);
    auto* terrain = terrainObject->addComponent<engine::Terrain>();
    terrain->size = {v_.terrainSize.x, 10, v_.terrainSize.y};
    auto* layers = terrainObject->addComponent<check>();
    layers->Terrainn = terrain;
    for (const auto& name : v_.terrainLayers) layers->tex2.push_back(engine::textures::get(name));

    rain_ = s_.create("Rain");
    rain_->addComponent<engine::ParticleRain>()->maxParticles = v_.rainParticles;
    rain_->addComponent<RainSky>();
    rain_->setActive(false);

    cpSource_ = s_.create("CheckpointSound")->addComponent<engine::AudioSource>();
}

void Builder::buildLevels() {
    auto* all = s_.create("Levels");
    for (int n = 0; n < static_cast<int>(v_.levels.size()); ++n) {
        auto* root = s_.create("Level" + twoDigits(n), all);
        // Every level root starts hidden; the controller shows the one it runs.
        root->setActive(false);
        buildLevel(root, v_.levels[static_cast<std::size_t>(n)]);
        levelRoots_.push_back(root);
    }
}

void Builder::buildLevel(GameObject* root, const Level& level) {
    starts_.push_back(&marker("PlayerStartingPoint", root, level.start)->transform());
    truckSetPos_.push_back(level.truckSetPos
                               ? &marker("TruckSetPos", root, *level.truckSetPos)->transform()
                               : nullptr);
    buildRoute(root, level);

    Placement p1;
    p1.position = level.p1 ? *level.p1 : level.route.front().position;
    marker("P1", root, p1);

    if (level.finish) {
        Thing finish;
        finish.name = "CubeFinish";
        finish.tag = "CubeFinish";
        finish.mesh = engine::meshes::FinishMarker;
        finish.at = *level.finish;
        finish.collider = Thing::Body::Trigger;
        finish.size = {8, 6, 3};
        finish.center = {0, 3, 0};
        thing(finish, root);
    }
    if (level.onSite) {
        GameObject* cam = buildOnSite(root, *level.onSite);
        if (&level == currentLevel()) cameraOn_ = cam;
    }
    for (const auto& t : level.objects) thing(t, root);
}

void Builder::buildRoute(GameObject* root, const Level& level) {
    auto* container = s_.create("CheckPoints", root);
    glm::vec3 from = level.start.position;
    int k = 0;
    for (const RoutePoint& stop : level.route) {
        const float heading = stop.heading ? *stop.heading : headingTowards(from, stop.position);

        Thing road;
        road.name = "Road" + std::to_string(k);
        road.mesh = engine::meshes::Road;
        road.texture = level.road;
        road.at.position = (from + stop.position) * 0.5f + glm::vec3(0, 0.02f, 0);
        road.at.rotation = {0, headingTowards(from, stop.position), 0};
        road.scale = {v_.roadWidth, 1, glm::length(stop.position - from) + v_.roadWidth};
        thing(road, root);

        const StopLook look = lookOf(stop.kind);
        Thing t;
        t.name = look.name + std::to_string(k);
        t.tag = look.tag;
        t.mesh = look.mesh;
        t.color = look.color;
        t.at.position = stop.position;
        t.at.rotation = {0, heading, 0};
        t.collider = Thing::Body::Trigger;
        t.size = look.size;
        t.center = look.center;
        // Only the first checkpoint shows; each one collected reveals the next.
        t.active = k == 0;
        thing(t, container);

        from = stop.position;
        ++k;
    }
}

GameObject* Builder::buildOnSite(GameObject* root, const OnSite& site) {
    Thing cylinder;
    cylinder.name = "Cylinder";
    cylinder.mesh = engine::meshes::Cylinder;
    cylinder.texture = "metal";
    cylinder.at.position = site.cylinder;
    cylinder.scale = {2, 3, 2};
    cylinder.collider = Thing::Body::Solid;
    thing(cylinder, root);

    Thing check;
    check.name = "ThirdCheck";
    check.tag = "ThirdCheck";
    check.mesh = engine::meshes::ParkingBay;
    check.color = {0.3f, 1.0f, 0.4f};
    check.at.position = site.check;
    check.collider = Thing::Body::Trigger;
    check.size = {6, 4, 6};
    check.center = {0, 2, 0};
    thing(check, root);

    auto* cam = marker("CameraOn", root, site.camera);
    cam->addComponent<engine::Camera>()->depth = 3;
    cam->setActive(false);

    Thing block;
    block.name = "Block";
    block.mesh = engine::meshes::Box;
    block.texture = "stripes";
    block.at.position = site.block + glm::vec3(0, 0.6f, 0);
    block.scale = {4, 1.2f, 0.4f};
    block.collider = Thing::Body::Solid;
    auto* blockObject = thing(block, root);

    auto* lift = marker("Lift", root, site.lift);
    auto* renderer = lift->addComponent<engine::Renderer>();
    renderer->mesh = engine::meshes::Lift;
    renderer->materials = {material("LiftFrame", {0.9f, 0.7f, 0.1f}, "metal"),
                           material("LiftFork", {0.6f, 0.6f, 0.6f}, "metal"),
                           material("LiftPlatform", {0.5f, 0.5f, 0.5f}, "wood")};
    auto* control = lift->addComponent<AnimControl>();
    control->Lift = lift;
    control->Block = blockObject;
    control->OMaterial = material("LiftRaised", {0.4f, 0.9f, 0.4f}, "crate");
    control->NMaterial = material("LiftLoaded", {1, 1, 1}, "hay");
    return cam;
}

}  // namespace scenes::gameplay
