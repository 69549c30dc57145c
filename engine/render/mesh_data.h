#pragma once
// Triangle meshes built in code for the mesh names of meshes.h. This is
// plain data (no GL): the window build uploads it, tests inspect it.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct Picture;

/// How a part of an authored model takes the light: glTF's metallic-roughness
/// factors and maps. Parts without one (every mesh built in code) are matte.
struct Surface {
    float metallic = 0, roughness = 1;
    glm::vec3 emissive{0};  ///< linear light of its own
    std::shared_ptr<const Picture> baseColorMap, metallicRoughnessMap, normalMap, emissiveMap;
};

struct MeshData {
    struct Vertex {
        glm::vec3 position{0};
        glm::vec3 normal{0, 1, 0};
        glm::vec2 uv{0};
        glm::vec4 color{1};  ///< built-in colour; parts drawn with a material multiply it in
    };
    /// A run of indices drawn with one material.
    struct Part {
        std::uint32_t first = 0, count = 0;
        std::shared_ptr<const Surface> surface;  ///< null: matte, no maps
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<Part> parts;
    bool worldUV = false;      ///< texture coordinates come from world x, z (ground)
    bool stretchV = false;     ///< v repeats with the object's length over its width (roads)
    bool translucent = false;  ///< drawn after opaque meshes, blended (water, beams of light)
    bool water = false;        ///< moving ripples and the sky's reflection
    bool emissive = false;     ///< not shaded by the sun (glowing markers)
    bool cutout = false;       ///< its pictures' clear parts are holes (billboards)
    /// Vertex colours are linear light (glTF's); built-in colours are sRGB, as picked by eye.
    bool linearColors = false;
    glm::vec3 boundsMin{0}, boundsMax{0};

    std::size_t triangleCount() const { return indices.size() / 3; }
};

/// The mesh of that name, built on first use and shared; null for an unknown name.
std::shared_ptr<const MeshData> buildMesh(std::string_view name);

/// The lighter form of mesh `name`, for where it covers little of the
/// screen: assets/models/<name>_far.glb, the same parts with fewer triangles,
/// drawn with the full form's surfaces and flags. Built on first use and
/// shared; null where the mesh has none, or one whose parts do not match
/// the full form's (logged, naming the file).
std::shared_ptr<const MeshData> buildLighterMesh(std::string_view name);

/// Makes a mesh the game shapes at run time (a level's road) known to
/// buildMesh under `name`, for the rest of the process like every mesh.
/// Returns false, keeping the first mesh, when the name is taken: give
/// different shapes different names.
bool defineMesh(std::string_view name, MeshData data);

/// Builds meshes from shapes; every shape goes into the current part.
class MeshBuilder {
  public:
    /// Starts part k (parts are made in order; later shapes go to it).
    void part(int k);
    void color(glm::vec4 c) { color_ = c; }
    void color(glm::vec3 c) { color_ = glm::vec4(c, 1); }
    /// Shapes are placed through this matrix (reset with transform(mat4(1))).
    void transform(const glm::mat4& m) { xf_ = m; }

    void box(glm::vec3 centre, glm::vec3 size);
    /// A cylinder along y (or along x when `alongX`), with caps.
    void cylinder(glm::vec3 centre, float radius, float height, int sides, bool alongX = false);
    void cone(glm::vec3 base, float radius, float height, int sides);
    void sphere(glm::vec3 centre, float radius, int rings, int sides);
    /// A torus upright in the x-y plane.
    void torus(glm::vec3 centre, float radius, float tube, int sides, int tubeSides);
    /// A flat quad: corners a, b, c, d counter-clockwise seen from the side the normal faces.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvMax = {1, 1});
    /// A prism: a convex outline in x-y (counter-clockwise) extruded along z from z0 to z1.
    void prism(const std::vector<glm::vec2>& outline, float z0, float z1);

    MeshData finish();

  private:
    std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv);
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    MeshData data_;
    glm::vec4 color_{1};
    glm::mat4 xf_{1};
    std::vector<std::vector<std::uint32_t>> partIndices_{1};
    int part_ = 0;
};

}  // namespace engine
