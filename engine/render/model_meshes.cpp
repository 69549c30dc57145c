// The mesh names of meshes.h drawn from authored models.
#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/render/meshes.h"
#include "engine/render/model.h"
#include "engine/services/assets.h"
#include "engine/services/log.h"

namespace engine {

namespace {

// The meshes that exist only as models (assets/models/<name>.glb).
bool authored(std::string_view name) {
    using namespace meshes;
    static constexpr std::string_view names[] = {
        Pickup,        Tractor,     TowCar,     Wheel,        WheelSet1,  WheelSet2,
        WheelSet3,     WheelSet4,   Trailer,    CargoBox,     CargoBarrel, CargoSack,
        HayBale,       Person,      Flag,       SteeringWheel, Lift,       Tree,
        Pine,          Bush,        Rock,       Fence,        Garage,     House,
        Barn,          Silo,        Ramp,       Wheelbarrow,  Pallet,     Horse,
        Hen,           TrafficCone, Podium,     CheckpointRing,
        FinishMarker,  ParkingBay,  BayTarget,  Beacon,       Arrow};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

std::optional<MeshData> modelMesh(std::string_view name) {
    const std::string relative = "models/" + std::string(name) + ".glb";
    // A name in the authored list skips the probe, so its missing file goes on to loadModelAsset
    // and is logged. For other names the file is opened just to see whether it exists, and its
    // absence means nullopt with no error line.
    if (!authored(name) && !std::ifstream(assetsDir() + "/" + relative)) return std::nullopt;
    try {
        return loadModelAsset(relative)->flatten();
    } catch (const ModelError& e) {
        Log::error(e.what());
        return MeshData{};  // drawn as nothing, not as a stand-in
    }
}

// The lock is held for the lookup and again for the insert, but not while the model loads, so
// other names are not held up. Two threads may therefore build the same shape at once; emplace
// keeps the first one and both return that one.
std::shared_ptr<const MeshData> collisionMesh(std::string_view name) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> cache;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (auto it = cache.find(name); it != cache.end()) return it->second;
    }
    std::shared_ptr<const MeshData> shape;
    const std::string relative = "models/" + std::string(name) + ".glb";
    if (authored(name) && meshes::known(name)) {
        try {
            auto model = loadModelAsset(relative);
            if (const ModelNode* node = model->findNode("Collider")) {
                MeshData m = model->flatten(node);
                // flatten() gave the vertices in the Collider node's own space, so toModel carries
                // them into the model's space, where the drawn mesh lies.
                for (auto& v : m.vertices)
                    v.position = glm::vec3(node->toModel * glm::vec4(v.position, 1));
                shape = std::make_shared<MeshData>(std::move(m));
            }
        } catch (const ModelError&) {
            // buildMesh below logs the same file's fault.
        }
    }
    // Reached for a name that is not authored, a model without a Collider node, and a failed load.
    // Whatever buildMesh gives is cached under the name, a null included.
    if (!shape) shape = buildMesh(name);
    std::lock_guard<std::mutex> guard(lock);
    return cache.emplace(std::string(name), shape).first->second;
}

}  // namespace engine
