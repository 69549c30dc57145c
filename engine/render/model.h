#pragma once
// Authored models: glTF 2.0 binaries (.glb) read into nodes, meshes and
// materials in the game's own space (y up, z forward, x right, left-handed).
// glTF is right-handed, so x is mirrored and triangles are wound the other way
// on the way in. Pictures inside a model go through decodeImage, the same
// hardened path as every other picture; a model cannot name outside files.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/mesh_data.h"
#include "engine/render/sprite.h"

namespace engine {

/// A model that cannot be read, or lacks a node the game asked for; the text
/// names the file (and the node).
struct ModelError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A glTF metallic-roughness material (factors and the maps it has).
struct ModelMaterial {
    std::string name;
    glm::vec4 baseColor{1};
    float metallic = 1, roughness = 1;
    glm::vec3 emissive{0};
    std::shared_ptr<const Picture> baseColorMap, metallicRoughnessMap, normalMap, emissiveMap;
};

struct ModelNode {
    std::string name;
    int parent = -1;  ///< index in Model::nodes, -1 at the top
    std::vector<int> children;
    glm::vec3 translation{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
    glm::mat4 toModel{1};  ///< this node's space to the model's
    int mesh = -1;         ///< index in Model::meshes, -1 for an empty node
};

class Model {
  public:
    std::string file;  ///< the name it was loaded as, for messages
    std::vector<ModelNode> nodes;
    std::vector<ModelMaterial> materials;
    /// One per glTF mesh, in the mesh's own space. Part k holds the triangles
    /// of material k (so every mesh has one part per material, most empty);
    /// vertex colours are the material's base colour times the vertex's own.
    std::vector<MeshData> meshes;

    /// The node called `name`; throws ModelError naming the file and the node.
    const ModelNode& node(std::string_view name) const;
    /// The node called `name`, or null.
    const ModelNode* findNode(std::string_view name) const;
    /// Index of the material called `name`, or -1.
    int materialIndex(std::string_view name) const;

    /// Every mesh of the node's subtree (the whole model for null) joined into
    /// one, in the node's space (the model's for null), one part per material
    /// in paintOrder(): so part k is what the game's material k paints. A
    /// "Collider" node's subtree is left out unless it is the root.
    MeshData flatten(const ModelNode* root = nullptr) const;
    /// Material indices in the order flatten() gives them parts: "Paint",
    /// "Paint1", "Paint2", ... first (the surfaces the game's materials
    /// paint), then the others (drawn in their own colours) as in the file.
    std::vector<int> paintOrder() const;
};

/// Reads a .glb from memory; `file` names it in errors. Throws ModelError.
std::shared_ptr<const Model> loadModel(std::span<const std::uint8_t> bytes,
                                       const std::string& file);
/// Reads assets/<relative> (e.g. "models/tractor.glb"). Throws ModelError.
std::shared_ptr<const Model> loadModelAsset(const std::string& relative);

}  // namespace engine

namespace engine {

/// The mesh called `name` drawn from assets/models/<name>.glb, all its nodes
/// joined, parts by material; nullopt for a mesh built in code that has no
/// such file. A model that is missing or cannot be read is logged (naming the
/// file) and gives an empty mesh, so the frame goes on without it.
std::optional<MeshData> modelMesh(std::string_view name);

/// The shape physics gives a mesh collider on `name`: the model's "Collider"
/// node (simple solids authored beside the drawn model, in the model's
/// space) where it has one, else the drawn mesh. Cached; null for an
/// unknown name.
std::shared_ptr<const MeshData> collisionMesh(std::string_view name);

}  // namespace engine
