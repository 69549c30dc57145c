// The lighter forms models are drawn in far off: each pairs with its full
// form part for part, is lighter and keeps its outline; a form that does not
// pair is left out, and said.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/mesh_data.h"
#include "engine/render/meshes.h"
#include "engine/services/log.h"
#include "support/assets_from.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kModels = fs::path(TRACTOR_SOURCE_DIR) / "assets" / "models";

TEST(LighterMeshTest, EveryShippedLighterFormPairsWithItsModel) {
    int forms = 0;
    for (const auto& entry : fs::directory_iterator(kModels)) {
        const std::string file = entry.path().filename().string();
        const std::string suffix = "_far.glb";
        if (file.size() <= suffix.size() || !file.ends_with(suffix)) continue;
        ++forms;
        const std::string name = file.substr(0, file.size() - suffix.size());
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine::meshes::known(name)) << file << " is the lighter form of no mesh";
        const auto full = engine::buildMesh(name);
        const auto light = engine::buildLighterMesh(name);
        ASSERT_TRUE(full);
        ASSERT_TRUE(light) << "not drawn: its parts do not pair with the model's";
        EXPECT_LE(light->triangleCount(), full->triangleCount() * 4 / 10);
        ASSERT_EQ(light->parts.size(), full->parts.size());
        for (std::size_t k = 0; k < full->parts.size(); ++k) {
            // Every material keeps faces, and the full form's look.
            EXPECT_EQ(light->parts[k].count > 0, full->parts[k].count > 0) << "part " << k;
            EXPECT_EQ(light->parts[k].surface, full->parts[k].surface) << "part " << k;
        }
        EXPECT_EQ(light->emissive, full->emissive);
        // The outline holds: the same box within 3 % of the model's size.
        const float size = glm::length(full->boundsMax - full->boundsMin);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(light->boundsMin[a], full->boundsMin[a], 0.03f * size) << "axis " << a;
            EXPECT_NEAR(light->boundsMax[a], full->boundsMax[a], 0.03f * size) << "axis " << a;
        }
    }
    EXPECT_GE(forms, 1) << "no lighter forms in " << kModels;
}

TEST(LighterMeshTest, TheWheelsTractorAndRingHaveOneAndThePrimitivesNone) {
    namespace m = engine::meshes;
    for (auto name : {m::Wheel, m::WheelSet1, m::WheelSet4, m::Tractor, m::CheckpointRing})
        EXPECT_TRUE(engine::buildLighterMesh(name)) << name;
    for (auto name : {m::Box, m::Ground, m::Rock})
        EXPECT_FALSE(engine::buildLighterMesh(name)) << name;
    EXPECT_FALSE(engine::buildLighterMesh("no such mesh"));
    EXPECT_EQ(engine::buildLighterMesh(m::Wheel), engine::buildLighterMesh(m::Wheel));
}

// A lighter file whose materials are not the model's would paint the wrong
// parts: it is refused, with the file named, and the model drawn whole.
TEST(LighterMeshTest, AFormWhosePartsDoNotPairIsRefusedAndSaid) {
    test_support::TempFolder assets("tractor-lighter");
    fs::create_directories(fs::path(assets.path()) / "models");
    // The fence as it ships, and for its lighter form a model of other materials.
    fs::copy_file(kModels / "fence.glb", fs::path(assets.path()) / "models" / "fence.glb");
    fs::copy_file(fs::path(TRACTOR_SOURCE_DIR) / "tests/engine/render/data/fixture.glb",
                  fs::path(assets.path()) / "models" / "fence_far.glb");
    std::vector<std::string> errors;
    const int sink = engine::Log::addSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    std::shared_ptr<const engine::MeshData> light;
    {
        test_support::AssetsFrom from(assets.path());
        light = engine::buildLighterMesh(engine::meshes::Fence);
    }
    engine::Log::removeSink(sink);
    EXPECT_FALSE(light);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("models/fence_far.glb"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("drawn in its full form"), std::string::npos) << errors[0];
}

}  // namespace
