// The mesh names of meshes.h drawn from authored models.
#include <algorithm>
#include <fstream>

#include "engine/render/meshes.h"
#include "engine/render/model.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace engine {

namespace {

// The meshes that exist only as models (assets/models/<name>.glb).
bool authored(std::string_view name) {
    using namespace meshes;
    static constexpr std::string_view names[] = {Tractor,   Wheel,     WheelSet1,
                                                 WheelSet2, WheelSet3, WheelSet4};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

std::optional<MeshData> modelMesh(std::string_view name) {
    const std::string relative = "models/" + std::string(name) + ".glb";
    if (!authored(name) && !std::ifstream(assetsDir() + "/" + relative)) return std::nullopt;
    try {
        return loadModelAsset(relative)->flatten();
    } catch (const ModelError& e) {
        Log::error(e.what());
        return MeshData{};  // drawn as nothing, not as a stand-in
    }
}

}  // namespace engine
