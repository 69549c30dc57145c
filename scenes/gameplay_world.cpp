// The gameplay scene's world: light, ground, rain and the 14 level roots with
// their routes (checkpoints in driving order under "CheckPoints", the "P1"
// object the arrow points at first, end points, parking bays, finish and
// on-site volumes) and their scenery.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/keys.h"
#include "core/tags.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_shape.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/lamp.h"
#include "engine/render/material.h"
#include "engine/render/mesh_data.h"
#include "engine/render/meshes.h"
#include "engine/render/particles.h"
#include "engine/render/road_strip.h"
#include "engine/render/textures.h"
#include "engine/services/prefs.h"
#include "missions/level_fail.h"
#include "missions/passanger.h"
#include "missions/rain_sky.h"
#include "scenes/bay_light.h"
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
    glm::vec3 size, center;  // the volume, from the ground up
    // Where the arrow points on this stop, above the ground: the middle of a
    // ring or an arch, about the arrow's own height, so the arrow stays level
    // enough to be read from behind instead of diving at the ground.
    float sight;
};

StopLook lookOf(RoutePoint::Kind kind) {
    using K = RoutePoint::Kind;
    namespace m = engine::meshes;
    switch (kind) {
        case K::Checkpoint2:
            return {"Gate",    "CheckPoint2", m::CheckpointRing, {0.3f, 0.7f, 1.0f},
                    {6, 6, 2}, {0, 3, 0},     kRingSight};
        case K::Parking:
            return {"ParkingBay", "Bus_Park",   m::ParkingBay, {1, 1, 1},
                    {4, 3, 7},    {0, 1.5f, 0}, 1.5f};
        case K::End:
            return {"EndPoint", "EndPoint", m::FinishMarker, {1, 1, 1}, {8, 6, 3}, {0, 3, 0}, 3};
        case K::Completing:
            return {"Completing", "comleting", m::FinishMarker, {1, 1, 1}, {8, 6, 3}, {0, 3, 0}, 3};
        case K::Checkpoint:
            break;
    }
    return {"CheckPoint", "CheckPoints", m::CheckpointRing, {1.0f, 0.8f, 0.2f},
            {6, 6, 2},    {0, 3, 0},     kRingSight};
}

constexpr float kShoreWidth = 2.5f;  // metres of bank beyond the water's edge

bool isFlat(std::string_view mesh) {
    namespace m = engine::meshes;
    return mesh == m::Ground || mesh == m::Water || mesh == m::Plane;
}

/// The x-z rectangle a flat thing covers (its turned rectangle's bounds).
GroundPatch patchOf(const Thing& t) {
    const float yaw = glm::radians(t.at.rotation.y);
    const float c = std::abs(std::cos(yaw)), s = std::abs(std::sin(yaw));
    const glm::vec2 half =
        0.5f * glm::vec2(c * t.scale.x + s * t.scale.z, s * t.scale.x + c * t.scale.z);
    const glm::vec2 at(t.at.position.x, t.at.position.z);
    return {at - half, at + half};
}

bool overlaps(const GroundPatch& a, const GroundPatch& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

/// A name for a road of this shape: equal shapes share one mesh.
std::string roadMeshName(const std::vector<glm::vec2>& line, float width) {
    std::uint64_t h = 1469598103934665603ull;
    auto mixIn = [&h](float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    mixIn(width);
    for (glm::vec2 p : line) {
        mixIn(p.x);
        mixIn(p.y);
    }
    return "road_strip_" + std::to_string(h);
}

}  // namespace

std::vector<float> stackGroundPatches(const std::vector<GroundPatch>& patches) {
    std::vector<std::size_t> order(patches.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    auto area = [&](std::size_t k) {
        const glm::vec2 d = patches[k].max - patches[k].min;
        return d.x * d.y;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return area(a) > area(b); });
    std::vector<float> lift(patches.size(), 0);
    std::vector<std::size_t> placed;
    for (std::size_t k : order) {
        float below = 0;
        for (std::size_t q : placed)
            if (overlaps(patches[k], patches[q])) below = std::max(below, lift[q]);
        lift[k] = below + kGroundStep;
        placed.push_back(k);
    }
    return lift;
}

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
        namespace m = engine::meshes;
        if (timeOfDay().lights &&
            (t.mesh == m::House || t.mesh == m::Barn || t.mesh == m::Garage)) {
            // After dark the windows and lamps glow; the roof keeps its own colours.
            r->materials.push_back(material(t.name + "Roof", {1, 1, 1}));
            auto glow = material(t.name + "Windows", {1.0f, 0.85f, 0.55f});
            glow->emission = {0.95f, 0.72f, 0.38f};
            r->materials.push_back(glow);
        }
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
    auto* environment = s_.create("Environment")->addComponent<engine::Environment>();
    applyTimeOfDay(*environment);

    // The terrain alone is the ground (a second ground in its plane would
    // flicker against it); it spreads from its corner over +x and +z, so the
    // corner goes half its size before the middle of the world.
    auto* terrainObject = s_.create("Terrain");
    terrainObject->transform().setLocalPosition(
        {-0.5f * v_.terrainSize.x, 0, -0.5f * v_.terrainSize.y});
    terrainObject->transform().setLocalScale({v_.terrainSize.x, 1, v_.terrainSize.y});
    auto* ground = terrainObject->addComponent<engine::Collider>();
    ground->size = {1, 0.1f, 1};
    ground->center = {0.5f, -0.05f, 0.5f};
    auto* terrain = terrainObject->addComponent<engine::Terrain>();
    terrain->size = {v_.terrainSize.x, 10, v_.terrainSize.y};
    auto* layers = terrainObject->addComponent<check>();
    layers->Terrainn = terrain;
    for (const auto& name : v_.terrainLayers) layers->tex2.push_back(engine::textures::get(name));

    buildTreeLine();

    rain_ = s_.create("Rain");
    rain_->addComponent<engine::ParticleRain>()->maxParticles = v_.rainParticles;
    rain_->addComponent<RainSky>()->look = v_.rainLook;
    rain_->setActive(false);

    cpSource_ = s_.create("CheckpointSound")->addComponent<engine::AudioSource>();
}

void Builder::buildTreeLine() {
    const TreeLine& t = v_.treeLine;
    if (t.trees <= 0 || t.textures.empty()) return;
    // Each tree two crossed billboards, each drawn from both sides; part k
    // holds the trees of billboard k. Scattered by a hash of their number,
    // so every level (and every run) has the same skyline and the game's own
    // random numbers are left alone.
    auto hash = [](std::uint32_t i, std::uint32_t salt) {
        std::uint32_t h = i * 2654435761u ^ salt * 2246822519u;
        h = (h ^ (h >> 15)) * 2246822519u;
        h ^= h >> 13;
        return static_cast<float>(h & 0xffffff) / 16777216.0f;
    };
    engine::MeshBuilder b;
    const int kinds = static_cast<int>(t.textures.size());
    for (int kind = 0; kind < kinds; ++kind) {
        b.part(kind);
        for (int i = kind; i < t.trees; i += kinds) {
            const auto n = static_cast<std::uint32_t>(i);
            const float angle = hash(n, 1) * 6.2831853f;
            // Even over the ring's area, not bunched at its inner edge.
            const float r2 = t.from * t.from + hash(n, 2) * (t.to * t.to - t.from * t.from);
            const glm::vec3 at(std::cos(angle) * std::sqrt(r2), 0, std::sin(angle) * std::sqrt(r2));
            const float h = t.height.x + hash(n, 3) * (t.height.y - t.height.x);
            const float turn = hash(n, 4) * 3.14159265f;
            for (float extra : {0.0f, 1.5707963f}) {
                const glm::vec3 side =
                    glm::vec3(std::cos(turn + extra), 0, std::sin(turn + extra)) * (h * 0.5f);
                const glm::vec3 up(0, h, 0);
                b.quad(at - side, at + side, at + side + up, at - side + up);
                b.quad(at + side, at - side, at - side + up, at + side + up);
            }
        }
    }
    engine::MeshData m = b.finish();
    // Lit as foliage under the open sky, whichever way a billboard faces.
    for (auto& v : m.vertices) v.normal = {0, 1, 0};
    m.cutout = true;
    engine::defineMesh("tree_line", std::move(m));
    auto* trees = kit::meshObject(s_, "TreeLine", nullptr, "tree_line", {0, 0, 0}, glm::vec3(1));
    auto* look = trees->getComponent<engine::Renderer>();
    for (const auto& name : t.textures) look->materials.push_back(material(name, {1, 1, 1}, name));
    look->castShadows = false;  // beyond the shadows' reach, and billboards would cast squares
}

const TimeOfDay& Builder::timeOfDay() const {
    const auto& all = v_.timesOfDay;
    const bool known = time_ >= 0 && time_ < static_cast<int>(all.size());
    return all[static_cast<std::size_t>(known ? time_ : v_.noon)];
}

void Builder::applyTimeOfDay(engine::Environment& env) {
    time_ = engine::Prefs::getInt(keys::Time);
    const TimeOfDay& t = timeOfDay();
    env.sunDirection = t.sunDirection;
    env.sunColor = t.sunColor;
    env.sunIntensity = t.sunIntensity;
    env.ambientColor = t.ambient;
    env.skyColor = t.sky;
    env.horizonColor = t.horizon;
    env.fogColor = t.fog;
    env.fogStart = t.fogStart;
    env.fogEnd = t.fogEnd;
    env.stars = t.stars;
}

void Builder::fitLamps() {
    if (!timeOfDay().lights) return;
    for (GameObject* car : vehicles_) {
        GameObject* body = kit::childNamed(car, "Body");
        if (!body) continue;
        // The lenses glow; the lamp between them lights the road ahead.
        auto lens = material("Headlight", {1, 0.97f, 0.85f});
        lens->emission = {1.0f, 0.95f, 0.8f};
        for (float x : {-0.36f, 0.36f})
            kit::meshObject(s_, "Headlight", body, engine::meshes::Box, {x, 1.4f, 2.1f},
                            {0.2f, 0.16f, 0.04f}, lens);
        auto* beam = s_.create("Headlights", body);
        beam->transform().setLocalPosition({0, 1.6f, 2.2f});
        beam->transform().setLocalEulerAngles({9, 0, 0});
        auto* lamp = beam->addComponent<engine::Lamp>();
        lamp->range = 45;
        lamp->angle = 32;
        lamp->intensity = 2.2f;
    }
}

void Builder::buildLevels() {
    auto* all = s_.create("Levels");
    for (int n = 0; n < static_cast<int>(v_.levels.size()); ++n) {
        const auto& level = v_.levels[static_cast<std::size_t>(n)];
        if (!level) {
            // Left out: the controller finds nothing here and ends the level.
            levelRoots_.push_back(nullptr);
            starts_.push_back(nullptr);
            truckSetPos_.push_back(nullptr);
            continue;
        }
        auto* root = s_.create("Level" + twoDigits(n), all);
        // Every level root starts hidden; the controller shows the one it runs.
        root->setActive(false);
        buildLevel(root, *level);
        levelRoots_.push_back(root);
    }
}

void Builder::buildLevel(GameObject* root, const Level& level) {
    starts_.push_back(&marker("PlayerStartingPoint", root, level.start)->transform());
    truckSetPos_.push_back(level.truckSetPos
                               ? &marker("TruckSetPos", root, *level.truckSetPos)->transform()
                               : nullptr);

    // Fields, ditches and water lie in layers over the terrain, the road over
    // them all, so no two surfaces share a plane. Their volumes stay where the
    // level file puts them.
    std::vector<Thing> objects = level.objects;
    // A sandy bank round every pond and river, a little wider than the water.
    for (const Thing& t : level.objects)
        if (t.mesh == engine::meshes::Water) {
            Thing shore;
            shore.name = t.name + "Shore";
            shore.mesh = engine::meshes::Ground;
            shore.texture = "sand";
            shore.at = t.at;
            shore.scale = t.scale + glm::vec3(kShoreWidth * 2, 0, kShoreWidth * 2);
            objects.push_back(shore);
        }
    std::vector<std::size_t> flat;
    std::vector<GroundPatch> patches;
    for (std::size_t k = 0; k < objects.size(); ++k)
        if (isFlat(objects[k].mesh)) {
            flat.push_back(k);
            patches.push_back(patchOf(objects[k]));
        }
    const std::vector<float> lifts = stackGroundPatches(patches);
    float top = 0;
    for (std::size_t n = 0; n < flat.size(); ++n) {
        Thing& t = objects[flat[n]];
        t.at.position.y += lifts[n];
        if (t.collider != Thing::Body::None) t.center.y -= lifts[n] / std::max(t.scale.y, 1e-3f);
        if (t.mesh == engine::meshes::Water && t.texture.empty()) t.texture = "water";
        top = std::max(top, lifts[n]);
    }
    buildRoute(root, level, top + kGroundStep);
    paintLift_ = top + 2 * kGroundStep;

    Placement p1;
    p1.position = level.p1 ? *level.p1 : level.route.front().position;
    p1.position.y = lookOf(level.route.front().kind).sight;
    marker("P1", root, p1);

    if (level.finish) {
        Thing finish;
        finish.name = "CubeFinish";
        finish.tag = tags::CubeFinish;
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
    for (const auto& t : objects) thing(t, root);
}

void Builder::buildRoute(GameObject* root, const Level& level, float roadLift) {
    std::vector<glm::vec2> line{{level.start.position.x, level.start.position.z}};
    for (const RoutePoint& stop : level.route) line.push_back({stop.position.x, stop.position.z});
    const std::string roadMesh = roadMeshName(line, v_.roadWidth);
    engine::defineMesh(roadMesh, engine::roadStrip(line, v_.roadWidth, v_.roadWidth / 2));
    auto* road = s_.create("Road", root);
    road->transform().setLocalPosition({0, roadLift, 0});
    auto* roadLook = road->addComponent<engine::Renderer>();
    roadLook->mesh = roadMesh;
    roadLook->materials.push_back(material("Road", {1, 1, 1}, level.road));

    auto* container = s_.create("CheckPoints", root);
    glm::vec3 from = level.start.position;
    int k = 0;
    for (const RoutePoint& stop : level.route) {
        const float heading = stop.heading ? *stop.heading : headingTowards(from, stop.position);
        const StopLook look = lookOf(stop.kind);
        Thing t;
        t.name = look.name + std::to_string(k);
        t.tag = look.tag;
        t.at.position = stop.position + glm::vec3(0, look.sight, 0);
        t.at.rotation = {0, heading, 0};
        t.collider = Thing::Body::Trigger;
        t.size = look.size;
        t.center = look.center - glm::vec3(0, look.sight, 0);
        // Only the first checkpoint shows; each one collected reveals the next.
        t.active = k == 0;
        GameObject* o = thing(t, container);
        buildStopLook(o, stop.kind, roadLift + kGroundStep);

        from = stop.position;
        ++k;
    }
}

void Builder::buildStopLook(GameObject* stop, RoutePoint::Kind kind, float paintLift) {
    namespace m = engine::meshes;
    const StopLook look = lookOf(kind);
    const glm::vec3 ground(0, -look.sight, 0);
    if (kind != RoutePoint::Kind::Parking) {
        kit::meshObject(s_, "Look", stop, look.mesh, ground, glm::vec3(1),
                        material(look.name, look.color));
        // A column of light over the stop, seen from afar and from any side.
        if (look.mesh == m::CheckpointRing)
            kit::meshObject(s_, "Beacon", stop, m::Beacon, ground, {2.4f, 30, 2.4f},
                            material(std::string(look.name) + "Beacon", look.color));
        return;
    }
    // A parking bay: its lines on the road, and a target in the middle that
    // lights while the vehicle stands in the bay.
    kit::meshObject(s_, "Lines", stop, m::ParkingBay, ground + glm::vec3(0, paintLift, 0),
                    glm::vec3(1), material("BayLines", {1, 0.9f, 0.2f}));
    auto* target = kit::meshObject(s_, "Target", stop, m::BayTarget,
                                   ground + glm::vec3(0, paintLift + kGroundStep, 0), {3, 1, 3},
                                   material("BayTarget", v_.bayTargetDim));
    auto* light = stop->addComponent<BayLight>();
    light->Target = target;
    light->Dim = v_.bayTargetDim;
    light->Lit = v_.bayTargetLit;
}

GameObject* Builder::buildOnSite(GameObject* root, const OnSite& site) {
    Thing cylinder;
    cylinder.name = "Cylinder";
    cylinder.mesh = engine::meshes::Cylinder;
    cylinder.texture = "metal";
    // Standing on the ground (the mesh is centred): the guide arrow aims at its middle.
    cylinder.at.position = site.cylinder + glm::vec3(0, 1.5f, 0);
    cylinder.scale = {2, 3, 2};
    cylinder.collider = Thing::Body::Solid;
    thing(cylinder, root);

    Thing check;
    check.name = "ThirdCheck";
    check.tag = tags::ThirdCheck;
    check.at.position = site.check;
    check.collider = Thing::Body::Trigger;
    check.size = {6, 4, 6};
    check.center = {0, 2, 0};
    // Its lines are painted on the road, not in the terrain's plane.
    kit::meshObject(s_, "Lines", thing(check, root), engine::meshes::ParkingBay, {0, paintLift_, 0},
                    glm::vec3(1), material("ThirdCheck", {0.3f, 1.0f, 0.4f}));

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
