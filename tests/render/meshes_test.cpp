// The meshes behind every mesh name: built in code or drawn from models.
#include "engine/render/meshes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/mesh_data.h"

namespace {

namespace meshes = engine::meshes;

TEST(MeshesTest, EveryNameBuildsAWellFormedMesh) {
    for (auto name : meshes::names()) {
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(meshes::known(name));
        auto m = engine::buildMesh(name);
        ASSERT_TRUE(m);
        ASSERT_FALSE(m->parts.empty());
        EXPECT_GT(m->triangleCount(), 0u);
        EXPECT_EQ(m->indices.size() % 3, 0u);
        std::size_t covered = 0;
        for (const auto& part : m->parts) {
            EXPECT_EQ(part.first, covered);
            covered += part.count;
        }
        EXPECT_EQ(covered, m->indices.size());
        for (auto i : m->indices) ASSERT_LT(i, m->vertices.size());
        for (const auto& v : m->vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        EXPECT_EQ(engine::buildMesh(name), m);  // built once, shared
    }
}

TEST(MeshesTest, UnknownNamesBuildNothing) {
    EXPECT_FALSE(meshes::known("teapot"));
    EXPECT_EQ(engine::buildMesh("teapot"), nullptr);
    EXPECT_EQ(engine::buildMesh(""), nullptr);
}

// Outward normals: the triangle's winding agrees with its normal, which is
// what back-face culling relies on (a wrong winding makes a face vanish).
TEST(MeshesTest, TrianglesWindTheWayTheirNormalsPoint) {
    for (auto name : {meshes::Box, meshes::Cylinder, meshes::Sphere, meshes::Ring, meshes::Cone,
                      meshes::Plane, meshes::Quad, meshes::Arrow, meshes::Ramp, meshes::BayTarget,
                      meshes::Beacon, meshes::ParkingBay, meshes::CheckpointRing}) {
        auto m = engine::buildMesh(name);
        int agree = 0, total = 0;
        for (std::size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            const auto& a = m->vertices[m->indices[t]];
            const auto& b = m->vertices[m->indices[t + 1]];
            const auto& c = m->vertices[m->indices[t + 2]];
            const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(n) < 1e-6f) continue;  // the slivers at a sphere's poles
            ++total;
            agree += glm::dot(n, a.normal + b.normal + c.normal) > 0;
        }
        EXPECT_EQ(agree, total) << name;
    }
}

TEST(MeshesTest, PartsMatchTheMaterialSlotsScenesUse) {
    // The lift's third slot is the one the lift animation swaps.
    EXPECT_EQ(engine::buildMesh(meshes::Lift)->parts.size(), 3u);
    // Vehicles: body then trim, so a first material paints the body only.
    for (auto name : {meshes::Pickup, meshes::Tractor, meshes::TowCar})
        EXPECT_GE(engine::buildMesh(name)->parts.size(), 2u) << name;
    // The flag cloth spans the whole texture window, both faces.
    auto flag = engine::buildMesh(meshes::Flag);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (std::uint32_t i = flag->parts[0].first; i < flag->parts[0].first + flag->parts[0].count;
         ++i) {
        lo = glm::min(lo, flag->vertices[flag->indices[i]].uv);
        hi = glm::max(hi, flag->vertices[flag->indices[i]].uv);
    }
    EXPECT_EQ(lo, glm::vec2(0));
    EXPECT_EQ(hi, glm::vec2(1));
    // Walls, roof, then what glows after dark: the night's materials go by slot.
    for (auto name : {meshes::House, meshes::Barn, meshes::Garage}) {
        auto m = engine::buildMesh(name);
        ASSERT_GE(m->parts.size(), 3u) << name;
        for (std::size_t k = 0; k < 3; ++k) EXPECT_GT(m->parts[k].count, 0u) << name << k;
    }
}

// Scenes place and scale these by the sizes meshes.h gives: a model exported
// off its origin, turned or at another scale lands wrong in every level.
TEST(MeshesTest, ModelsKeepTheSizeAndOriginScenesPlaceThemBy) {
    struct Case {
        std::string_view name;
        glm::vec3 size;  // 0: not checked (flat, thin, or a ladder standing out)
    };
    for (Case c : {Case{meshes::Garage, {12, 5, 10}}, Case{meshes::House, {8, 7, 8}},
                   Case{meshes::Barn, {12, 9, 16}}, Case{meshes::Silo, {4, 12, 0}},
                   Case{meshes::FinishMarker, {8, 5, 0}}, Case{meshes::ParkingBay, {4, 0, 7}},
                   Case{meshes::BayTarget, {1, 0, 1}}, Case{meshes::Beacon, {1, 1, 1}},
                   Case{meshes::Podium, {1, 0.1f, 1}}, Case{meshes::Ramp, {1, 1, 1}},
                   Case{meshes::TrafficCone, {0.44f, 0.7f, 0.44f}},
                   Case{meshes::Wheelbarrow, {1.66f, 0.57f, 0.6f}},
                   Case{meshes::Pallet, {1.2f, 0.12f, 1.2f}}, Case{meshes::Horse, {0.58f, 2, 2.6f}},
                   Case{meshes::Hen, {0.24f, 0.46f, 0.33f}},
                   Case{meshes::Trailer, {2.4f, 1.4f, 4.6f}}, Case{meshes::Pickup, {2, 1.8f, 4.8f}}}) {
        SCOPED_TRACE(std::string(c.name));
        auto m = engine::buildMesh(c.name);
        const glm::vec3 extent = m->boundsMax - m->boundsMin;
        for (int k = 0; k < 3; ++k) {
            if (c.size[k] > 0) {
                EXPECT_NEAR(extent[k], c.size[k], 0.2f * c.size[k]) << "axis " << k;
            }
        }
        EXPECT_NEAR(m->boundsMin.x + m->boundsMax.x, 0, 0.05f);  // centred across
        if (c.name != meshes::Pickup) {
            EXPECT_NEAR(m->boundsMin.y, 0, 0.01f);  // on the ground
        }
    }
}

// Markers drawn without the sun keep their tones in their vertices: the
// target's grey ring, the beacon's fade (translucent, so its alpha).
TEST(MeshesTest, MarkersCarryTheirTonesInTheirVertices) {
    auto target = engine::buildMesh(meshes::BayTarget);
    float darkest = 1;
    for (const auto& v : target->vertices) darkest = std::min(darkest, v.color.r);
    EXPECT_NEAR(darkest, 0.55f, 0.02f);

    auto beacon = engine::buildMesh(meshes::Beacon);
    EXPECT_TRUE(beacon->translucent);
    float foot = 0, top = 1;
    for (const auto& v : beacon->vertices) {
        if (v.position.y < 0.01f) foot = std::max(foot, v.color.a);
        if (v.position.y > 0.99f) top = std::min(top, v.color.a);
    }
    EXPECT_LT(foot, 0.8f);
    EXPECT_GT(foot, top + 0.2f);
}

TEST(MeshesTest, VehiclesStandOnTheGroundFacingForward) {
    for (auto name : {meshes::Pickup, meshes::Tractor, meshes::TowCar}) {
        auto m = engine::buildMesh(name);
        EXPECT_GT(m->boundsMax.z - m->boundsMin.z, m->boundsMax.x - m->boundsMin.x)
            << name << " is longer than wide";
        EXPECT_GE(m->boundsMin.y, -0.01f)
            << name;  // wheels below the body, nothing below the ground
        EXPECT_LT(m->boundsMin.y, 0.8f) << name;
    }
}

}  // namespace
