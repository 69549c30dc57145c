// The meshes of meshes.h, built from primitive shapes. Vehicles face +z.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <mutex>
#include <string>

#include "engine/render/mesh_data.h"
#include "engine/render/meshes.h"
#include "engine/render/model.h"

namespace engine {

void buildVehicleMesh(MeshBuilder& b, std::string_view name);  // mesh_vehicles.cpp

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;
constexpr float kPi = 3.14159265358979f;

const vec3 kWood{0.55f, 0.38f, 0.22f}, kBark{0.36f, 0.25f, 0.15f}, kLeaf{0.22f, 0.48f, 0.16f},
    kDark{0.12f, 0.12f, 0.13f}, kWhite{0.95f, 0.95f, 0.95f};

void primitive(MeshBuilder& b, std::string_view n) {
    using namespace meshes;
    if (n == Box)
        b.box({0, 0, 0}, {1, 1, 1});
    else if (n == Cylinder)
        b.cylinder({0, 0, 0}, 0.5f, 1, 20);
    else if (n == Sphere)
        b.sphere({0, 0, 0}, 0.5f, 10, 16);
    else if (n == Ring)
        b.torus({0, 0, 0}, 0.5f, 0.08f, 32, 8);
    else if (n == Plane || n == Ground || n == Water)
        b.quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f});
    else if (n == Quad)
        b.quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    else if (n == Cone)
        b.cone({0, 0, 0}, 0.5f, 1, 16);
}

void garage(MeshBuilder& b) {
    b.part(0);
    b.color(vec3(0.82f, 0.80f, 0.74f));
    b.box({0, 2.5f, 5}, {12, 5, 0.3f});   // back wall
    b.box({-6, 2.5f, 0}, {0.3f, 5, 10});  // side walls
    b.box({6, 2.5f, 0}, {0.3f, 5, 10});
    b.color(vec3(0.55f, 0.55f, 0.56f));
    b.box({0, 0.02f, 0}, {12, 0.04f, 10});  // floor
    b.part(1);
    b.color(vec3(0.55f, 0.20f, 0.16f));
    b.box({0, 5.1f, 0}, {12.8f, 0.25f, 10.8f});  // roof
    b.color(vec3(0.95f, 0.75f, 0.15f));
    b.box({0, 4.8f, -5}, {12, 0.4f, 0.3f});  // lintel
    b.part(2);
    b.color(vec3(0.9f, 0.9f, 0.85f));
    for (float x : {-3.0f, 0.0f, 3.0f}) b.box({x, 4.7f, 0}, {1.2f, 0.05f, 0.3f});  // lamps
}

void houseShape(MeshBuilder& b, vec3 size, vec3 wall, vec3 roofColor) {
    b.part(0);
    b.color(wall);
    b.box({0, size.y * 0.35f, 0}, {size.x, size.y * 0.7f, size.z});
    b.part(1);
    b.color(roofColor);
    const float w = size.x * 0.55f, y0 = size.y * 0.7f, y1 = size.y;
    b.prism({{-w, y0}, {w, y0}, {0, y1}}, -size.z * 0.52f, size.z * 0.52f);
    b.color(kDark);
    b.box({0, 1.1f, -size.z / 2 - 0.02f}, {1.4f, 2.2f, 0.06f});  // door
    b.part(2);
    b.color(vec3(0.55f, 0.75f, 0.9f));
    for (float x : {-size.x * 0.3f, size.x * 0.3f})
        for (float z : {-size.z / 2 - 0.02f, size.z / 2 + 0.02f})
            b.box({x, size.y * 0.42f, z}, {1.2f, 1.0f, 0.06f});
    for (float side : {-1.0f, 1.0f})
        for (float z : {-size.z * 0.25f, size.z * 0.25f})
            b.box({side * (size.x / 2 + 0.02f), size.y * 0.42f, z}, {0.06f, 1.0f, 1.2f});
}

// A flat ring (or disc, inner 0) on the ground at height y.
void flatRing(MeshBuilder& b, float inner, float outer, float y, int sides) {
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        auto at = [y](float r, float a) { return vec3(std::cos(a) * r, y, std::sin(a) * r); };
        // Started on the outer edge, so a disc's first edge is never of zero length.
        b.quad(at(outer, a0), at(inner, a0), at(inner, a1), at(outer, a1));
    }
}

void beacon(MeshBuilder& b) {
    const int sides = 16;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
        const vec3 p0(std::cos(a0) * 0.5f, 0, std::sin(a0) * 0.5f),
            p1(std::cos(a1) * 0.5f, 0, std::sin(a1) * 0.5f);
        // Bright at the foot, fading out at the top.
        b.color(vec4(1, 1, 1, 0.55f));
        const vec3 up(0, 1, 0);
        b.quad(p0, p0 + up * 0.35f, p1 + up * 0.35f, p1);
        b.color(vec4(1, 1, 1, 0.3f));
        b.quad(p0 + up * 0.35f, p0 + up, p1 + up, p1 + up * 0.35f);
    }
}

void markers(MeshBuilder& b, std::string_view n) {
    using namespace meshes;
    if (n == FinishMarker) {
        b.color(kWhite);
        b.cylinder({-4, 2.5f, 0}, 0.18f, 5, 10);
        b.cylinder({4, 2.5f, 0}, 0.18f, 5, 10);
        b.box({0, 4.6f, 0}, {8.4f, 1.0f, 0.15f});
    } else if (n == ParkingBay) {
        b.color(vec3(1.0f, 0.9f, 0.2f));
        const float w = 0.25f, h = 0.005f;
        b.box({-2, h / 2, 0}, {w, h, 7});
        b.box({2, h / 2, 0}, {w, h, 7});
        b.box({0, h / 2, 3.5f - w / 2}, {4 + w, h, w});  // the far end
        // Corner marks at the open end show where the bay begins.
        for (float x : {-1.55f, 1.55f}) b.box({x, h / 2, -3.5f + w / 2}, {0.65f, h, w});
    } else if (n == BayTarget) {
        b.color(vec3(1));
        flatRing(b, 0.38f, 0.5f, 0.005f, 32);
        flatRing(b, 0.0f, 0.16f, 0.005f, 24);
        b.color(vec3(0.55f));
        flatRing(b, 0.16f, 0.38f, 0.005f, 32);
    } else if (n == Beacon) {
        beacon(b);
    }
}

void scenery(MeshBuilder& b, std::string_view n) {
    using namespace meshes;
    if (n == Garage)
        garage(b);
    else if (n == House)
        houseShape(b, {8, 7, 8}, {0.92f, 0.88f, 0.78f}, {0.45f, 0.2f, 0.15f});
    else if (n == Barn)
        houseShape(b, {12, 9, 16}, {0.66f, 0.14f, 0.12f}, {0.32f, 0.32f, 0.34f});
    else if (n == Silo) {
        b.part(0);
        b.color(vec3(0.78f, 0.8f, 0.82f));
        b.cylinder({0, 5, 0}, 2, 10, 16);
        b.part(1);
        b.color(vec3(0.4f, 0.42f, 0.45f));
        b.sphere({0, 10, 0}, 2.05f, 6, 16);
    } else if (n == Ramp) {
        b.color(vec3(0.6f, 0.6f, 0.6f));
        b.transform(glm::rotate(glm::mat4(1), -kPi / 2, vec3(0, 1, 0)));
        // Wedge outline in x-y (x along the rise), extruded across.
        b.prism({{-0.5f, 0}, {0.5f, 0}, {0.5f, 1}}, -0.5f, 0.5f);
        b.transform(glm::mat4(1));
    } else if (n == TrafficCone) {
        b.color(vec3(1.0f, 0.45f, 0.05f));
        b.cone({0, 0.04f, 0}, 0.2f, 0.66f, 12);
        b.color(kDark);
        b.box({0, 0.02f, 0}, {0.44f, 0.04f, 0.44f});
    } else if (n == Podium) {
        b.cylinder({0, 0.05f, 0}, 0.5f, 0.1f, 40);
    } else if (n == Road) {
        b.quad({-0.5f, 0.01f, -0.5f}, {-0.5f, 0.01f, 0.5f}, {0.5f, 0.01f, 0.5f},
               {0.5f, 0.01f, -0.5f});
    }
}

std::mutex cacheLock;
// Built and defined meshes, kept for the process: the window build keys its
// GPU copies by their address.
std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> cache;

}  // namespace

bool defineMesh(std::string_view name, MeshData data) {
    std::lock_guard<std::mutex> guard(cacheLock);
    if (meshes::known(name) || cache.count(name)) return false;
    cache.emplace(std::string(name), std::make_shared<const MeshData>(std::move(data)));
    return true;
}

std::shared_ptr<const MeshData> buildMesh(std::string_view name) {
    std::lock_guard<std::mutex> guard(cacheLock);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (!meshes::known(name)) return nullptr;
    std::shared_ptr<MeshData> data;
    if (auto authored = modelMesh(name)) {
        data = std::make_shared<MeshData>(std::move(*authored));
    } else {
        MeshBuilder b;
        primitive(b, name);
        scenery(b, name);
        markers(b, name);
        buildVehicleMesh(b, name);
        data = std::make_shared<MeshData>(b.finish());
    }
    // Flat meshes map the texture straight onto their plane, not mirrored.
    const bool flatXZ = name == meshes::Plane || name == meshes::Ground || name == meshes::Water ||
                        name == meshes::Road;
    if (flatXZ || name == meshes::Quad)
        for (auto& v : data->vertices)
            v.uv = flatXZ ? glm::vec2(v.position.x + 0.5f, v.position.z + 0.5f)
                          : glm::vec2(v.position.x + 0.5f, v.position.y + 0.5f);
    data->worldUV = name == meshes::Ground || name == meshes::Water;
    data->translucent = name == meshes::Water || name == meshes::Beacon;
    data->water = name == meshes::Water;
    data->stretchV = name == meshes::Road;
    data->emissive = name == meshes::CheckpointRing || name == meshes::ParkingBay ||
                     name == meshes::BayTarget || name == meshes::Beacon || name == meshes::Arrow;
    cache.emplace(std::string(name), data);
    return data;
}

}  // namespace engine
