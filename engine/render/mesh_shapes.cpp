// The meshes of meshes.h: the primitives and the ground built here, every
// vehicle, building, prop and marker drawn from its model (model_meshes.cpp).
#include <map>
#include <mutex>
#include <string>

#include "engine/render/mesh_data.h"
#include "engine/render/meshes.h"
#include "engine/render/model.h"
#include "engine/services/log.h"

namespace engine {

namespace {

// Shapes are one unit across, so an object's scale is its size; the cone stands on y = 0 while the
// others are centred on the origin. A name with no branch here adds nothing to the builder.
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

// The ground's road strip; its UVs are laid below.
void road(MeshBuilder& b) {
    // Raised by 0.01 so that it does not share a plane with the Ground mesh at y = 0.
    b.quad({-0.5f, 0.01f, -0.5f}, {-0.5f, 0.01f, 0.5f}, {0.5f, 0.01f, 0.5f},
           {0.5f, 0.01f, -0.5f});
}

// Guards `cache`. It is not recursive, so nothing called while it is held may call buildMesh or
// defineMesh.
std::mutex cacheLock;
// Built and defined meshes, kept for the process: the window build keys its
// GPU copies by their address.
std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> cache;

}  // namespace

bool defineMesh(std::string_view name, MeshData data) {
    std::lock_guard<std::mutex> guard(cacheLock);
    // Built-in names are refused even before their first build, so a game's mesh cannot take the
    // place of one.
    if (meshes::known(name) || cache.count(name)) return false;
    cache.emplace(std::string(name), std::make_shared<const MeshData>(std::move(data)));
    return true;
}

std::shared_ptr<const MeshData> buildLighterMesh(std::string_view name) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> lighter;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The entry found may be null: a mesh without a lighter form is remembered too, and its
        // file is not tried again.
        if (auto it = lighter.find(name); it != lighter.end()) return it->second;
    }
    std::shared_ptr<MeshData> data;
    // Built with `lock` released, so lookups of other names need not wait for a model to load.
    const auto full = buildMesh(name);
    const std::string far = std::string(name) + "_far";
    if (full && !full->parts.empty())
        if (auto form = modelMesh(far); form && !form->parts.empty()) {
            // Surfaces are matched by position, so the two forms must have the same number of
            // parts. Otherwise `data` stays null.
            if (form->parts.size() == full->parts.size()) {
                data = std::make_shared<MeshData>(std::move(*form));
                // The same look as the full form, whatever the lighter file says.
                for (std::size_t k = 0; k < data->parts.size(); ++k)
                    data->parts[k].surface = full->parts[k].surface;
                data->worldUV = full->worldUV;
                data->stretchV = full->stretchV;
                data->translucent = full->translucent;
                data->water = full->water;
                data->emissive = full->emissive;
                data->cutout = full->cutout;
                data->linearColors = full->linearColors;
            } else {
                Log::error("models/" + far + ".glb: " + std::to_string(form->parts.size()) +
                           " materials where " + std::string(name) + " has " +
                           std::to_string(full->parts.size()) + "; drawn in its full form");
            }
        }
    std::lock_guard<std::mutex> guard(lock);
    // Two threads may have built the same name at once; emplace keeps the first result and both
    // return that one.
    return lighter.emplace(std::string(name), data).first->second;
}

std::shared_ptr<const MeshData> buildMesh(std::string_view name) {
    // Held through the whole build, so each mesh is made once and a second caller waits for it.
    std::lock_guard<std::mutex> guard(cacheLock);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // The null is not cached, so defineMesh can still claim this name later.
    if (!meshes::known(name)) return nullptr;
    std::shared_ptr<MeshData> data;
    // A model takes precedence over the shape built in code; the coordinates and flags below are
    // applied to either.
    if (auto authored = modelMesh(name)) {
        data = std::make_shared<MeshData>(std::move(*authored));
    } else {
        MeshBuilder b;
        primitive(b, name);
        if (name == meshes::Road) road(b);
        data = std::make_shared<MeshData>(b.finish());
    }
    // Flat meshes map the texture straight onto their plane, not mirrored.
    const bool flatXZ = name == meshes::Plane || name == meshes::Ground || name == meshes::Water ||
                        name == meshes::Road;
    // quad() hands out coordinates by corner order, which gives the plane's corner at x -0.5, z
    // 0.5 the value (1, 0). Taking them from the position makes it (0, 1), so u follows x and v
    // follows z.
    if (flatXZ || name == meshes::Quad)
        for (auto& v : data->vertices)
            v.uv = flatXZ ? glm::vec2(v.position.x + 0.5f, v.position.z + 0.5f)
                          : glm::vec2(v.position.x + 0.5f, v.position.y + 0.5f);
    // These flags are decided by name alone and overwrite what a model brought; cutout and
    // linearColors are left as loaded.
    data->worldUV = name == meshes::Ground || name == meshes::Water;
    data->translucent = name == meshes::Water || name == meshes::Beacon;
    data->water = name == meshes::Water;
    data->stretchV = name == meshes::Road;
    data->emissive = name == meshes::CheckpointRing || name == meshes::ParkingBay ||
                     name == meshes::BayTarget || name == meshes::Beacon || name == meshes::Arrow;
    // Stored only once complete, since from here on the mesh is shared and handed out as const.
    cache.emplace(std::string(name), data);
    return data;
}

}  // namespace engine
