// Reading authored models: nodes by name, materials and their pictures, the
// mirror from glTF's right-handed space, and files that are not models.
#include "engine/render/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/render/meshes.h"

namespace {

const std::string kFixture = "tests/engine/render/data/fixture.glb";

std::vector<std::uint8_t> fixtureBytes() {
    std::ifstream in(std::string(TRACTOR_SOURCE_DIR) + "/" + kFixture, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::shared_ptr<const engine::Model> fixture() {
    const auto bytes = fixtureBytes();
    EXPECT_FALSE(bytes.empty()) << "fixture missing";
    return engine::loadModel(bytes, kFixture);
}

glm::vec3 origin(const engine::ModelNode& n) {
    return glm::vec3(n.toModel[3]);
}

void expectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(ModelTest, FindsNodesByNameWhereTheyWereAuthored) {
    auto model = fixture();
    const auto& body = model->node("Body");
    const auto& wheel = model->node("Wheel_FL");
    const auto& hitch = model->node("Hitch");
    EXPECT_EQ(&model->nodes[static_cast<std::size_t>(wheel.parent)], &body);
    EXPECT_EQ(hitch.mesh, -1);
    EXPECT_GE(wheel.mesh, 0);
    // Authored on the left (-x) at the front (+z); glTF's right-handed x is mirrored.
    expectNear(origin(body), {0, 1, 0});
    expectNear(origin(wheel), {-1, 0.5f, 1.5f});
    expectNear(origin(hitch), {0, 0.6f, -2.1f});
    // The node's turn puts the wheel's axle (its cylinder's axis) along x.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : model->meshes[static_cast<std::size_t>(wheel.mesh)].vertices) {
        const glm::vec3 p = glm::vec3(wheel.toModel * glm::vec4(v.position, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    expectNear(hi - lo, {0.3f, 1.0f, 1.0f});
}

TEST(ModelTest, AMissingNodeNamesTheFileAndTheNode) {
    auto model = fixture();
    EXPECT_EQ(model->findNode("Wheel_RR"), nullptr);
    try {
        model->node("Wheel_RR");
        FAIL() << "no error";
    } catch (const engine::ModelError& e) {
        EXPECT_EQ(std::string(e.what()), kFixture + ": no node called \"Wheel_RR\"");
    }
}

TEST(ModelTest, ReadsMaterialsAndDecodesTheirPictures) {
    auto model = fixture();
    const int paint = model->materialIndex("Paint"), lamp = model->materialIndex("Lamp"),
              rubber = model->materialIndex("Rubber");
    ASSERT_GE(paint, 0);
    ASSERT_GE(lamp, 0);
    ASSERT_GE(rubber, 0);
    const auto& p = model->materials[static_cast<std::size_t>(paint)];
    EXPECT_NEAR(p.metallic, 0.5f, 1e-5f);
    EXPECT_NEAR(p.roughness, 0.3f, 1e-5f);
    ASSERT_TRUE(p.baseColorMap);
    ASSERT_EQ(p.baseColorMap->width, 4);
    ASSERT_EQ(p.baseColorMap->height, 4);
    // A checker of blue and white, blue in the top-left corner.
    const auto& px = p.baseColorMap->rgba;
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[4] + px[5] + px[6], 3 * 255);
    const auto& l = model->materials[static_cast<std::size_t>(lamp)];
    EXPECT_NEAR(l.emissive.g, 0.9f, 1e-5f);
    EXPECT_FALSE(l.baseColorMap);
    const auto& r = model->materials[static_cast<std::size_t>(rubber)];
    EXPECT_NEAR(r.roughness, 0.9f, 1e-5f);
    EXPECT_NEAR(r.baseColor.r, 0.05f, 1e-5f);
}

TEST(ModelTest, FlattensIntoPartsWithThePaintFirstAndFrontFacesOutward) {
    auto model = fixture();
    const engine::MeshData mesh = model->flatten();
    ASSERT_EQ(mesh.parts.size(), 3u);
    EXPECT_EQ(mesh.parts[0].count, 12u * 3u);  // the painted body: a box
    expectNear(mesh.boundsMin, {-1.15f, 0, -2});
    expectNear(mesh.boundsMax, {1, 1.5f, 2.1f});
    // The game winds front faces so that cross(b - a, c - a) points out of
    // the surface; a mirror without a winding swap would turn every one inward.
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
    }
    // Rubber's own colour rides on its vertices for parts the game does not paint.
    const std::size_t rubberPart =
        1 + (model->materialIndex("Rubber") > model->materialIndex("Lamp"));
    const auto& tyre = mesh.vertices[mesh.indices[mesh.parts[rubberPart].first]];
    EXPECT_NEAR(tyre.color.r, 0.05f, 1e-5f);
    // Each part takes its material's surface along, so the light can tell
    // paint from rubber and the lamp glows; the colours are glTF's, linear.
    EXPECT_TRUE(mesh.linearColors);
    const std::size_t lampPart = rubberPart == 1 ? 2 : 1;
    ASSERT_TRUE(mesh.parts[0].surface && mesh.parts[rubberPart].surface &&
                mesh.parts[lampPart].surface);
    EXPECT_NEAR(mesh.parts[0].surface->metallic, 0.5f, 1e-5f);
    EXPECT_NEAR(mesh.parts[0].surface->roughness, 0.3f, 1e-5f);
    EXPECT_TRUE(mesh.parts[0].surface->baseColorMap);
    EXPECT_NEAR(mesh.parts[rubberPart].surface->roughness, 0.9f, 1e-5f);
    EXPECT_NEAR(mesh.parts[lampPart].surface->emissive.g, 0.9f, 1e-5f);
    // One node's subtree, in that node's own space.
    const auto wheel = model->flatten(&model->node("Wheel_FL"));
    expectNear((wheel.boundsMin + wheel.boundsMax) * 0.5f, {0, 0, 0});
}

TEST(ModelTest, RefusesWhatIsNotAModelWithTheFileNamed) {
    const auto good = fixtureBytes();
    ASSERT_FALSE(good.empty());
    std::vector<std::uint8_t> flipped = good;
    flipped[flipped.size() / 2] ^= 0xff;  // inside the binary chunk: may still read
    const std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'n', 'o', 't', ' ', 'g', 'l', 'b'},
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
        std::vector<std::uint8_t>(good.begin(), good.begin() + 40),
    };
    for (const auto& bytes : bad) {
        try {
            engine::loadModel(bytes, "models/broken.glb");
            ADD_FAILURE() << "read " << bytes.size() << " bytes as a model";
        } catch (const engine::ModelError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("models/broken.glb: ", 0), 0u) << e.what();
        }
    }
    // A changed byte in the data is read or refused, never a crash.
    try {
        engine::loadModel(flipped, "models/flipped.glb");
    } catch (const engine::ModelError&) {
    }
}

}  // namespace

namespace {

TEST(ShippedModelTest, TheTractorHasItsPaintedBodyAndTheNodesForItsParts) {
    auto model = engine::loadModelAsset("models/tractor.glb");
    for (const char* node : {"Body", "FL_Wheel", "FR_Wheel", "RL_Wheel", "RR_Wheel",
                             "SteeringWheel", "Seat", "Hitch", "Flag", "Lift"})
        EXPECT_NO_THROW(model->node(node)) << node;
    const auto mesh = engine::buildMesh(engine::meshes::Tractor);
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->parts.at(0).count, 0u);  // the game's paint has a surface to paint
    EXPECT_GE(mesh->triangleCount(), 5000u);
    EXPECT_LE(mesh->triangleCount(), 30000u);
    // Its hubs are where the scene puts the wheels.
    expectNear(origin(model->node("FL_Wheel")), {-0.95f, 0.5f, 1.45f});
    expectNear(origin(model->node("RR_Wheel")), {1.0f, 0.75f, -1.3f});
}

TEST(ShippedModelTest, EveryWheelSetIsAModelWithARimToPaint) {
    for (std::size_t k = 0; k < 5; ++k) {
        const auto name = engine::meshes::wheelSet(k);
        const auto mesh = engine::buildMesh(name);
        ASSERT_TRUE(mesh) << name;
        EXPECT_GT(mesh->parts.at(0).count, 0u) << name;
        // Unit wheel: radius 0.5, axle along x.
        EXPECT_NEAR(mesh->boundsMax.y, 0.5f, 0.03f) << name;
        EXPECT_LT(mesh->boundsMax.x - mesh->boundsMin.x, 0.45f) << name;
    }
    EXPECT_EQ(engine::meshes::wheelSet(9), engine::meshes::Wheel);
}

}  // namespace

namespace {

// Every authored mesh keeps the size and placement its name promises
// (meshes.h), so scene values and colliders sized for it still fit.
TEST(ShippedModelTest, AuthoredMeshesKeepTheirSizes) {
    namespace m = engine::meshes;
    struct Case {
        std::string_view mesh;
        glm::vec3 min, max;
        float tolerance = 0.06f;
    };
    const Case cases[] = {
        {m::CargoBox, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}},
        {m::CargoBarrel, {-0.35f, 0, -0.35f}, {0.35f, 1, 0.35f}},
        {m::CargoSack, {-0.5f, 0, -0.3f}, {0.5f, 0.4f, 0.3f}},
        {m::HayBale, {-0.6f, 0, -0.6f}, {0.6f, 1.2f, 0.6f}},
        {m::Person, {-0.3f, 0, -0.2f}, {0.3f, 1.8f, 0.2f}},
        {m::TowCar, {-0.92f, 0, -2.15f}, {0.92f, 1.45f, 2.15f}},
        {m::CheckpointRing, {-3.3f, 0, -0.3f}, {3.3f, 6.7f, 0.3f}},
        {m::Arrow, {-0.45f, -0.12f, -0.5f}, {0.45f, 0.12f, 0.5f}},
        {m::SteeringWheel, {-0.5f, -0.5f, -0.05f}, {0.5f, 0.5f, 0.05f}},
        {m::Fence, {-2.05f, 0, -0.08f}, {2.05f, 1.2f, 0.08f}},
        // Natural shapes: near the sizes the scenes were laid out for.
        {m::Tree, {-1.7f, 0, -1.6f}, {1.7f, 5.3f, 1.6f}, 0.35f},
        {m::Pine, {-1.7f, 0, -1.7f}, {1.7f, 7.0f, 1.7f}, 0.3f},
        {m::Bush, {-0.65f, 0, -0.65f}, {0.9f, 1.2f, 0.65f}, 0.25f},
        {m::Rock, {-0.5f, 0, -0.4f}, {0.5f, 0.55f, 0.4f}, 0.12f},
    };
    for (const Case& c : cases) {
        const auto mesh = engine::buildMesh(c.mesh);
        ASSERT_TRUE(mesh) << c.mesh;
        ASSERT_GT(mesh->triangleCount(), 0u) << c.mesh;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(mesh->boundsMin[k], c.min[k], c.tolerance) << c.mesh << " axis " << k;
            EXPECT_NEAR(mesh->boundsMax[k], c.max[k], c.tolerance) << c.mesh << " axis " << k;
        }
    }
}

}  // namespace

namespace {

// The fit-out picks a flag by shifting the cloth's texture along a strip of
// flags, so the cloth must keep the layout it has always had: u up the cloth,
// v across it, running the other way on the back.
TEST(ShippedModelTest, TheFlagClothKeepsTheStripLayout) {
    const auto mesh = engine::buildMesh(engine::meshes::Flag);
    ASSERT_TRUE(mesh);
    const auto& cloth = mesh->parts.at(0);
    ASSERT_GT(cloth.count, 0u);
    int front = 0, back = 0;
    for (std::uint32_t i = cloth.first; i < cloth.first + cloth.count; ++i) {
        const auto& v = mesh->vertices[mesh->indices[i]];
        EXPECT_NEAR(v.uv.x, (v.position.y + 0.33f) / 0.66f, 1e-3f);
        if (v.normal.z < 0) {
            ++front;
            EXPECT_NEAR(v.uv.y, v.position.x + 0.5f, 1e-3f);
        } else {
            ++back;
            EXPECT_NEAR(v.uv.y, 0.5f - v.position.x, 1e-3f);
        }
    }
    EXPECT_GT(front, 0);
    EXPECT_GT(back, 0);
    EXPECT_GT(mesh->parts.at(1).count, 0u);  // the mast
}

}  // namespace

namespace {

// Solid scenery keeps the simple solids physics always had: its collision
// shape is the model's "Collider" node, which is never drawn.
TEST(ShippedModelTest, SolidSceneryCollidesWithItsColliderNotItsDrawing) {
    for (std::string_view name :
         {engine::meshes::Pine, engine::meshes::Fence, engine::meshes::CargoBox,
          engine::meshes::Garage, engine::meshes::House, engine::meshes::Barn,
          engine::meshes::Silo, engine::meshes::Horse, engine::meshes::Wheelbarrow}) {
        const auto drawn = engine::buildMesh(name);
        const auto solid = engine::collisionMesh(name);
        ASSERT_TRUE(drawn && solid) << name;
        EXPECT_NE(drawn.get(), solid.get()) << name;
        EXPECT_LT(solid->triangleCount(), drawn->triangleCount()) << name;
        // Nothing drawn comes from the collider's material.
        auto model = engine::loadModelAsset("models/" + std::string(name) + ".glb");
        const auto order = model->paintOrder();
        const auto slot = std::find(order.begin(), order.end(), model->materialIndex("Collider"));
        ASSERT_NE(slot, order.end());
        EXPECT_EQ(drawn->parts.at(static_cast<std::size_t>(slot - order.begin())).count, 0u);
    }
    // A model without one collides with what it draws.
    for (std::string_view name : {engine::meshes::Rock, engine::meshes::Tree})
        EXPECT_EQ(engine::collisionMesh(name).get(), engine::buildMesh(name).get()) << name;
}

}  // namespace
